/*
 * Prints the message and flushes it before aborting, since abort need not flush streams.
 */
#include "Platform/UI/Windows/FatalError.h"

#include <cstdio>
#include <cstdlib>

namespace platform::ui {

void fatalError(const std::string& message) {
    std::fprintf(stderr, "Fatal error: %s\n", message.c_str());
    std::fflush(stderr);
    std::abort();
}

}  // namespace platform::ui
