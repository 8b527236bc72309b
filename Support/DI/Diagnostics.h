#pragma once

#include <string>
#include <string_view>
#include <typeinfo>

namespace di {

// The readable (demangled) name of a type, as it appears in the container's messages.
std::string typeName(const std::type_info& type);

// "'Type'" or "'Type' named "name"": how the container's messages name a service.
std::string describeService(const std::type_info& type, std::string_view name);

namespace detail {

// A composition fault: writes the message to standard error and stops the process.
[[noreturn]] void stopProcess(const std::string& message);

}  // namespace detail
}  // namespace di
