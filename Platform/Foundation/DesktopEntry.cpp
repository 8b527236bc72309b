/*
 * Reads desktop entry text into groups of raw key and value strings, and converts Exec command
 * lines to and from argument lists. parse() walks the text line by line and stores values
 * undecoded; escapes are applied later, when a Group accessor or execArguments() calls unescape().
 * An Exec value carries two layers, the quoting inside and the string escapes outside, so
 * execValue() adds them in that order and execArguments() takes them off in reverse. Pass
 * execArguments() the raw() value, since string() has already taken off the outer layer.
 */
#include "Platform/Foundation/DesktopEntry.h"

#include <algorithm>

#include "Platform/Foundation/Unicode.h"

namespace platform::desktopentry {

namespace {

// The characters that may not stand unquoted in an Exec argument.
constexpr std::string_view execReservedCharacters = " \t\n\"'\\><~|&;$*?#()`";
// Inside double quotes these are written with a backslash before them.
constexpr std::string_view execQuotedEscapes = "\"`$\\";

// The unsigned loop variable matters: where char is signed, UTF-8 bytes from 0x80 up would be
// negative and count as below 0x20.
bool execHasControlCharacter(std::string_view text) {
    for (unsigned char c : text) {
        if (c < 0x20 || c == 0x7f) {
            return true;
        }
    }
    return false;
}

// "%%" is one "%"; any other field code is dropped. Whether the argument held anything else.
bool expandExecFieldCodes(std::string& argument) {
    std::string result;
    // Starts false for an empty argument, so one written as "" is kept while a lone %f is dropped.
    bool onlyFieldCodes = !argument.empty();
    for (std::size_t i = 0; i < argument.size(); ++i) {
        if (argument[i] == '%' && i + 1 < argument.size()) {
            if (argument[i + 1] == '%') {
                result += '%';
                onlyFieldCodes = false;
            }
            ++i;
            continue;
        }
        result += argument[i];
        onlyFieldCodes = false;
    }
    argument = std::move(result);
    return !onlyFieldCodes;
}

}  // namespace

std::optional<std::string> execValue(const std::vector<std::string>& arguments) {
    if (arguments.empty()) {
        return std::nullopt;
    }
    std::string command;
    for (const auto& argument : arguments) {
        if (argument.empty() || execHasControlCharacter(argument) || !text::isValidUtf8(argument)) {
            return std::nullopt;
        }
        if (!command.empty()) {
            command += ' ';
        }
        const bool quoted = argument.find_first_of(execReservedCharacters) != std::string::npos;
        if (quoted) {
            command += '"';
        }
        for (char c : argument) {
            // A percent sign is no reserved character, so it alone brings no quotes: /opt/100%
            // becomes /opt/100%%. It is doubled inside quotes as well, since the reader expands
            // field codes after the quotes are gone.
            if (c == '%') {
                command += "%%";
                continue;
            }
            if (quoted && execQuotedEscapes.find(c) != std::string_view::npos) {
                command += '\\';
            }
            command += c;
        }
        if (quoted) {
            command += '"';
        }
    }
    // The string escape comes over the quoting: every backslash is doubled.
    std::string value;
    // In a quoted argument $ has become \$ by now and turns into \\$ here; a single backslash has
    // become two and turns into four.
    for (char c : command) {
        if (c == '\\') {
            value += '\\';
        }
        value += c;
    }
    return value;
}

std::optional<std::vector<std::string>> execArguments(std::string_view value) {
    // Must come before splitting: a written \s turns into a space here and then separates
    // arguments outside quotes.
    const std::string command = unescape(value);
    std::vector<std::string> arguments;
    std::string current;
    // Set by an opening quote too, so "" counts as an argument though current stays empty.
    bool inArgument = false;
    bool inQuotes = false;
    for (std::size_t i = 0; i < command.size(); ++i) {
        const char c = command[i];
        if (inQuotes) {
            // A closing quote does not end the argument; an unquoted space or tab or the end of
            // the text does, so "/bin/pr"og gives /bin/prog.
            if (c == '"') {
                inQuotes = false;
            } else if (c == '\\' && i + 1 < command.size() &&
                       execQuotedEscapes.find(command[i + 1]) != std::string_view::npos) {
                current += command[++i];
            } else {
                current += c;
            }
            continue;
        }
        if (c == ' ' || c == '\t') {
            if (inArgument) {
                arguments.push_back(std::move(current));
                current.clear();
                inArgument = false;
            }
            continue;
        }
        inArgument = true;
        if (c == '"') {
            inQuotes = true;
        } else {
            current += c;
        }
    }
    if (inQuotes) {
        return std::nullopt;
    }
    if (inArgument) {
        arguments.push_back(std::move(current));
    }
    std::vector<std::string> expanded;
    for (auto& argument : arguments) {
        // Runs after splitting, so a percent sign never affects where arguments end. An argument
        // of nothing but codes vanishes: /bin/prog %U gives just /bin/prog.
        if (expandExecFieldCodes(argument)) {
            expanded.push_back(std::move(argument));
        }
    }
    if (expanded.empty()) {
        return std::nullopt;
    }
    return expanded;
}

std::string unescape(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            result += text[i];
            continue;
        }
        switch (text[i + 1]) {
            case 's':
                result += ' ';
                break;
            case 'n':
                result += '\n';
                break;
            case 't':
                result += '\t';
                break;
            case 'r':
                result += '\r';
                break;
            case '\\':
                result += '\\';
                break;
            default:
                result += text[i];
                result += text[i + 1];
                break;
        }
        // Steps over the second character of the pair, so an escaped backslash followed by s gives
        // \s, not a space.
        ++i;
    }
    return result;
}

std::optional<std::string_view> Group::raw(std::string_view key) const {
    auto found = values_.find(key);
    if (found == values_.end()) {
        return std::nullopt;
    }
    // The view points into the map's string: it holds until this key is set again or the group
    // goes away.
    return std::string_view(found->second);
}

std::optional<std::string> Group::string(std::string_view key) const {
    auto value = raw(key);
    if (!value) {
        return std::nullopt;
    }
    return unescape(*value);
}

std::optional<std::string> Group::localeString(std::string_view key, std::string_view locale) const {
    // lang_COUNTRY.ENCODING@MODIFIER: the encoding plays no part in the match.
    std::string_view modifier;
    // The modifier is cut off first, as it stands after the encoding, and keeps its @.
    // de_AT.UTF-8@euro leaves de_AT and @euro, which give de_AT@euro, de_AT, de@euro and de.
    if (auto at = locale.find('@'); at != std::string_view::npos) {
        modifier = locale.substr(at);
        locale = locale.substr(0, at);
    }
    if (auto dot = locale.find('.'); dot != std::string_view::npos) {
        locale = locale.substr(0, dot);
    }
    std::string_view language = locale.substr(0, locale.find('_'));
    std::vector<std::string> candidates;
    if (!modifier.empty() && language != locale) {
        candidates.push_back(std::string(locale) + std::string(modifier));
    }
    if (language != locale) {
        candidates.emplace_back(locale);
    }
    if (!modifier.empty()) {
        candidates.push_back(std::string(language) + std::string(modifier));
    }
    candidates.emplace_back(language);
    for (const std::string& candidate : candidates) {
        if (candidate.empty() || candidate.front() == '@') {
            continue;
        }
        if (auto value = string(std::string(key) + '[' + candidate + ']')) {
            return value;
        }
    }
    return string(key);
}

std::optional<bool> Group::boolean(std::string_view key) const {
    auto value = raw(key);
    if (value == "true") {
        return true;
    }
    if (value == "false") {
        return false;
    }
    return std::nullopt;
}

const Group* File::group(std::string_view name) const {
    for (const Group& group : groups) {
        if (group.name() == name) {
            return &group;
        }
    }
    return nullptr;
}

namespace {

bool isKeyCharacter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
}

bool isLocaleCharacter(char c) {
    return isKeyCharacter(c) || c == '_' || c == '.' || c == '@';
}

// "Name" or "Name[de_AT@euro]".
bool isKeyName(std::string_view key) {
    const auto bracket = key.find('[');
    const std::string_view name = key.substr(0, bracket);
    if (name.empty() || !std::all_of(name.begin(), name.end(), isKeyCharacter)) {
        return false;
    }
    if (bracket == std::string_view::npos) {
        return true;
    }
    const std::string_view locale = key.substr(bracket + 1);
    // At least one character must stand before the closing bracket, which the character check
    // leaves out as it is no locale character itself. Name[] fails on the length, Name[de]x on its
    // last character.
    return locale.size() >= 2 && locale.back() == ']' &&
           std::all_of(locale.begin(), locale.end() - 1, isLocaleCharacter);
}

bool isGroupName(std::string_view name) {
    return !name.empty() && std::none_of(name.begin(), name.end(), [](char c) {
        return c == '[' || c == ']' || static_cast<unsigned char>(c) < 0x20 || c == 0x7f;
    });
}

std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

}  // namespace

File parse(std::string_view text) {
    File file;
    // Null before the first group and after a refused header; skippingGroup tells the two apart,
    // so that keys are noted in the first case and passed over silently in the second.
    Group* current = nullptr;
    bool skippingGroup = false;  // a group seen before: its lines are passed over
    std::size_t number = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        auto end = text.find('\n', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        std::string_view line = text.substr(start, end - start);
        // For a last line without a break this goes one past the end, which stops the loop.
        start = end + 1;
        ++number;
        // Taken off before trimming, which strips just spaces and tabs.
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        line = trimmed(line);
        if (line.empty() || line.front() == '#') {
            continue;
        }
        if (line.front() == '[') {
            const std::string_view name = line.substr(1, line.size() - 1);
            // name still ends with the closing bracket here. The length test comes first so that a
            // lone [ never reaches name.size() - 1 with an empty name.
            if (line.size() < 2 || line.back() != ']' || !isGroupName(name.substr(0, name.size() - 1))) {
                file.malformedLines.push_back(number);
                current = nullptr;
                skippingGroup = true;
                continue;
            }
            const std::string groupName(name.substr(0, name.size() - 1));
            if (file.group(groupName) != nullptr) {
                file.malformedLines.push_back(number);
                current = nullptr;
                skippingGroup = true;
                continue;
            }
            file.groups.emplace_back(groupName);
            // Taken anew after each emplace_back, which may move the groups and leave an older
            // pointer dangling.
            current = &file.groups.back();
            skippingGroup = false;
            continue;
        }
        if (skippingGroup) {
            continue;
        }
        // The first = splits the line, so a value may hold more of them: Exec=/bin/prog --x=1
        // keeps --x=1.
        const auto equals = line.find('=');
        const std::string_view key =
            equals == std::string_view::npos ? line : trimmed(line.substr(0, equals));
        if (current == nullptr || equals == std::string_view::npos || !isKeyName(key)) {
            file.malformedLines.push_back(number);
            continue;
        }
        current->set(std::string(key), std::string(trimmed(line.substr(equals + 1))));
    }
    return file;
}

}  // namespace platform::desktopentry
