#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The freedesktop desktop entry file, as far as an autostart entry needs it: the keys of its
// "[Desktop Entry]" group, and the Exec key's command line written and read back with the quoting
// the format defines, so that a path holding spaces, quotes, dollar or percent signs stays one
// argument and is never read as a field code or by a shell.
namespace platform::desktopentry {

// The value of an Exec key, as it stands in the file after "Exec=", that runs `arguments` (the
// program first) as they are: an argument with a reserved character is double-quoted with '"',
// '`', '$' and '\' escaped, '%' is written "%%", and the format's string escapes are applied over
// that (so a '\' is written four times inside quotes). Nothing when an argument cannot be written
// (empty, a control character, or not UTF-8).
std::optional<std::string> execValue(const std::vector<std::string>& arguments);

// The arguments of an Exec value as it stands in the file, read as a launcher reads them (the
// inverse of `execValue`): field codes such as "%f" or "%U" are dropped, "%%" is "%". Nothing when
// the value is malformed (a quote left open) or holds no argument.
std::optional<std::vector<std::string>> execArguments(std::string_view value);

// The keys of the "[Desktop Entry]" group and their values as they stand in the file; localised
// keys ("Name[de]") and comments are left out. Nothing when the text has no such group.
std::optional<std::map<std::string, std::string, std::less<>>> mainGroup(std::string_view text);

}  // namespace platform::desktopentry
