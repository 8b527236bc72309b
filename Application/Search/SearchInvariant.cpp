/*
 * Prints the message by its length, since a string_view need not end in a null, then aborts.
 */
#include "Application/Search/SearchInvariant.h"

#include <cstdio>
#include <cstdlib>

namespace velmar {

void stopOnBrokenSearchInvariant(std::string_view what) {
    std::fprintf(stderr, "Fatal error: %.*s\n", static_cast<int>(what.size()), what.data());
    std::fflush(stderr);
    std::abort();
}

}  // namespace velmar
