#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The freedesktop desktop entry file: the one reader of application entries, autostart entries
// and the like. A file is groups ("[Desktop Entry]", "[Desktop Action New]") of "Key=Value"
// lines, with comments ('#') and blank lines between; a localised key carries its locale in
// brackets ("Name[de]"). The Exec key's command line is written and read back with the quoting
// the format defines, so that a path holding spaces, quotes, dollar or percent signs stays one
// argument and is never read as a field code or by a shell.
namespace platform::desktopentry {

// One group's keys and their values as they stand in the file (string escapes not yet applied).
// A key given twice keeps its last value.
class Group {
public:
    explicit Group(std::string name) : name_(std::move(name)) {}
    const std::string& name() const { return name_; }

    // The value as it stands in the file after '=' and the spaces that follow it.
    std::optional<std::string_view> raw(std::string_view key) const;
    // The value with the string escapes ("\s", "\n", "\t", "\r", "\\") applied.
    std::optional<std::string> string(std::string_view key) const;
    // The value for `locale` ("de_AT.UTF-8@euro", as in $LC_MESSAGES): the key localised for
    // lang_COUNTRY@MODIFIER, lang_COUNTRY, lang@MODIFIER, lang, in that order, else the key itself.
    std::optional<std::string> localeString(std::string_view key, std::string_view locale) const;
    // "true" or "false"; anything else is no boolean.
    std::optional<bool> boolean(std::string_view key) const;
    // Every key, the localised ones with their "[locale]".
    const std::map<std::string, std::string, std::less<>>& values() const { return values_; }

    void set(std::string key, std::string value) { values_[std::move(key)] = std::move(value); }

private:
    std::string name_;
    std::map<std::string, std::string, std::less<>> values_;
};

struct File {
    std::vector<Group> groups;  // in the order they stand
    // The lines (counted from 1) that were passed over: neither blank, a comment, a group header
    // nor a key and value; a key before the first group; a key that is no key name; a group header
    // that is malformed or names a group already seen (the lines under it are passed over too,
    // unnoted: the first group of a name holds).
    std::vector<std::size_t> malformedLines;

    const Group* group(std::string_view name) const;
};

// Reads every group of the text. Never fails: what is not understood is passed over and noted.
File parse(std::string_view text);

// The string escapes of the format applied to `text`; an unknown escape stays as it is written.
std::string unescape(std::string_view text);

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

}  // namespace platform::desktopentry
