/*
 * Turns a type and an optional name into message text, demangling the type through the C++ ABI.
 */
#include "Support/DI/Diagnostics.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace di {

std::string typeName(const std::type_info& type) {
    int status = 0;
    // The demangler returns a malloc'd buffer, so it must be released with free, not delete.
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    if (status == 0 && demangled) {
        return demangled.get();
    }
    return type.name();
}

std::string describeService(const std::type_info& type, std::string_view name) {
    std::string text = "'" + typeName(type) + "'";
    if (!name.empty()) {
        text += " named \"";
        text += name;
        text += '"';
    }
    return text;
}

}  // namespace di
