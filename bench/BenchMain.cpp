// The entry of every benchmark program: the allocator set up as the program sets it up, then the
// benchmarks the command line names.
#include <benchmark/benchmark.h>

#include "Support/Base/Heap.h"

int main(int argc, char** argv) {
    base::keepFreedHeapForReuse();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
