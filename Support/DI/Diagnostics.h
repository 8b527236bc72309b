#pragma once

#include <string>
#include <string_view>
#include <typeinfo>

namespace di {

// The readable (demangled) name of a type, as it appears in the container's messages.
std::string typeName(const std::type_info& type);

// "'Type'" or "'Type' named "name"": how the container's messages name a service.
std::string describeService(const std::type_info& type, std::string_view name);

}  // namespace di
