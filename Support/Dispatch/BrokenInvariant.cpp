/*
 * Prints a length-bounded message, since a string_view need not end in a null, then aborts.
 */
#include "Support/Dispatch/BrokenInvariant.h"

#include <cstdio>
#include <cstdlib>

namespace dispatch {

void stopOnBrokenInvariant(std::string_view what) {
    std::fprintf(stderr, "%.*s\n", static_cast<int>(what.size()), what.data());
    std::fflush(stderr);
    std::abort();
}

}  // namespace dispatch
