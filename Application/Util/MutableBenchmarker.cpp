/*
 * The optional start time doubles as the running flag: starting again overwrites it, and stopping
 * clears it, so a second stop reports notRunning.
 */
#include "Application/Util/MutableBenchmarker.h"

#include "Support/Dispatch/Clock.h"

namespace velmar {

void MutableBenchmarker::start() {
    date = dispatch::now();
}

MutableBenchmarker::Result MutableBenchmarker::stop() {
    if (!date) {
        return Result::notRunning();
    }
    double elapsed = dispatch::toSeconds(dispatch::now() - *date);
    date.reset();
    return Result::duration(elapsed);
}

}  // namespace velmar
