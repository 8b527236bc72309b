#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "Platform/Foundation/Value.h"

// Property lists in the platform's XML form, as bundles carry them (Info.plist, "Libraries.plist"):
// dict, array, string, integer, real, true, false; date and data elements are read as their text.
namespace platform {

// The value of an XML property list, or nothing when it is not one (the reason in `error`).
std::optional<Value> readPropertyList(std::string_view xml, std::string* error = nullptr);
std::optional<Value> readPropertyListFile(const std::string& path, std::string* error = nullptr);

// The XML form of a value (what readPropertyList reads back).
std::string writePropertyList(const Value& value);
// Writes the file whole (a reader sees the old or the new list), as a regular file of its own:
// a link, a FIFO, a device or a folder standing at `path` is left as it is and the write fails,
// with the reason in `error`.
bool writePropertyListFile(const Value& value, const std::string& path, std::string* error = nullptr);

}  // namespace platform
