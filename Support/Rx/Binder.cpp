/*
 * Prints a binding's error to stderr and lets the program carry on.
 */
#include "Support/Rx/Binder.h"

#include <cstdio>

namespace rx::detail {

void reportBindingError(const Error& error) {
    std::fprintf(stderr, "Binding error: %s\n", describe(error).c_str());
}

}  // namespace rx::detail
