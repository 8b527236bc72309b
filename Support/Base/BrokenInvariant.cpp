/*
 * Prints a length-bounded message, since a view need not end in a null, then aborts.
 */
#include "Support/Base/BrokenInvariant.h"

#include <cstdio>
#include <cstdlib>

namespace base {

void stopOnBrokenInvariant(std::string_view what) {
    std::fprintf(stderr, "Fatal error: %.*s\n", static_cast<int>(what.size()), what.data());
    std::fflush(stderr);
    std::abort();
}

}  // namespace base
