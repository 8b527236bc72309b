/*
 * Writes an argument list as an Exec value, reads such a value back, and picks the keys of the
 * main group out of a desktop entry's text. Writing quotes each argument first and then applies
 * the string escapes to the whole command; reading undoes the escapes first, then splits and
 * unquotes, and expands field codes last. mainGroup leaves values escaped, so an Exec value from
 * it can go straight to execArguments. The functions share no state.
 */
#include "Platform/LoginItems/DesktopEntry.h"

#include "Platform/Foundation/Unicode.h"

namespace platform::desktopentry {

namespace {

// The characters that may not stand unquoted in an Exec argument.
constexpr std::string_view execReservedCharacters = " \t\n\"'\\><~|&;$*?#()`";
// Inside double quotes these are written with a backslash before them.
constexpr std::string_view execQuotedEscapes = "\"`$\\";

bool execHasControlCharacter(std::string_view text) {
    // Read as unsigned, so the bytes of multi-byte UTF-8 characters, 0x80 and up, are not taken
    // for negative values below 0x20.
    for (unsigned char c : text) {
        if (c < 0x20 || c == 0x7f) {
            return true;
        }
    }
    return false;
}

// The string escapes of the format: "\s", "\n", "\t", "\r" and "\\". An unknown escape stays as
// it is written.
std::string unescapeDesktopEntryString(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A backslash at the very end has nothing to escape and is copied.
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
                // Both characters stay, so a "\$" that was not doubled still reaches the unquoting
                // step intact.
                result += text[i];
                result += text[i + 1];
                break;
        }
        // Skips the second character of the pair, so that a doubled backslash followed by "n"
        // becomes a backslash and an "n", not a newline.
        ++i;
    }
    return result;
}

// "%%" is one "%"; any other field code is dropped. Whether the argument held anything else.
bool expandExecFieldCodes(std::string& argument) {
    std::string result;
    // An argument that was empty from the start, written as "" in the file, is kept, while one
    // emptied by dropping its codes is not. So "%f" returns false, and "a%f" becomes "a" and
    // returns true.
    bool onlyFieldCodes = !argument.empty();
    for (std::size_t i = 0; i < argument.size(); ++i) {
        // A single "%" at the end has no code after it and is kept as text.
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
        // One argument that cannot be written refuses the whole command, so no shortened command
        // line is ever returned.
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
            // Doubled whether or not the argument is quoted, since field codes are expanded after
            // the quotes are gone.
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
    // For the argument a$b the quoting gives "a\$b", and this loop turns that into "a\\$b". A
    // backslash in an argument becomes two by quoting and four here.
    for (char c : command) {
        if (c == '\\') {
            value += '\\';
        }
        value += c;
    }
    return value;
}

std::optional<std::vector<std::string>> execArguments(std::string_view value) {
    const std::string command = unescapeDesktopEntryString(value);
    std::vector<std::string> arguments;
    std::string current;
    // Kept apart from whether current holds text, so that a pair of quotes with nothing between
    // them still counts as an argument.
    bool inArgument = false;
    bool inQuotes = false;
    for (std::size_t i = 0; i < command.size(); ++i) {
        const char c = command[i];
        if (inQuotes) {
            if (c == '"') {
                // A closing quote does not end the argument; only a blank outside quotes does. So
                // a"b c"d reads as the single argument "ab cd".
                inQuotes = false;
            } else if (c == '\\' && i + 1 < command.size() &&
                       execQuotedEscapes.find(command[i + 1]) != std::string_view::npos) {
                // The index moves past the escaped character, so an escaped quote does not close
                // the quotes. A backslash before another character stays as text.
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
    // Field codes are expanded only after splitting, so dropping one cannot join or divide the
    // arguments around it.
    for (auto& argument : arguments) {
        if (expandExecFieldCodes(argument)) {
            expanded.push_back(std::move(argument));
        }
    }
    if (expanded.empty()) {
        return std::nullopt;
    }
    return expanded;
}

std::optional<std::map<std::string, std::string, std::less<>>> mainGroup(std::string_view text) {
    // Stays unset until the group's header is seen, which tells a text without the group from one
    // whose group is empty.
    std::optional<std::map<std::string, std::string, std::less<>>> keys;
    bool inMainGroup = false;
    std::size_t start = 0;
    // The bound includes the end of the text. After a last line without a newline, start becomes
    // size + 1 and the loop ends; after a final newline, one more empty line is read and skipped.
    while (start <= text.size()) {
        auto end = text.find('\n', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        const auto first = line.find_first_not_of(" \t");
        if (first == std::string_view::npos || line[first] == '#') {
            continue;
        }
        line.remove_prefix(first);
        if (line.front() == '[') {
            // The header must match exactly. Another group's header switches collecting off, and a
            // second main group adds to the same keys.
            inMainGroup = line == "[Desktop Entry]";
            if (inMainGroup && !keys) {
                keys.emplace();
            }
            continue;
        }
        const auto equals = line.find('=');
        // Being in the main group implies that keys has been created, so storing through it below
        // is valid.
        if (!inMainGroup || equals == std::string_view::npos) {
            continue;
        }
        auto key = line.substr(0, equals);
        while (!key.empty() && (key.back() == ' ' || key.back() == '\t')) {
            key.remove_suffix(1);
        }
        if (key.empty() || key.find('[') != std::string_view::npos) {
            continue;
        }
        // Blanks around "=" are dropped, so "Name = x" stores "x" under "Name", but blanks after
        // the value are kept. When a key is repeated, the last value wins.
        auto value = line.substr(equals + 1);
        while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) {
            value.remove_prefix(1);
        }
        (*keys)[std::string(key)] = std::string(value);
    }
    return keys;
}

}  // namespace platform::desktopentry
