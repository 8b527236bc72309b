/*
 * Converts between property list XML and Value trees, in memory and on disk. Reading is recursive
 * descent in one pass: Parser moves a single offset through the text, openTag yields each element
 * name, and parseValue and parseContainer call each other to build the tree. Parsing failures are
 * thrown as exceptions and become an empty optional plus a message only in readPropertyList, so
 * nothing is thrown by the parser past that point. Writing walks the tree recursively, appending
 * to one string, and the file version hands the finished string to writeFileAtomically.
 */
#include "Platform/Foundation/PropertyList.h"

#include <cctype>
#include <cstdio>
#include <fstream>
#include <stdexcept>

#include "Platform/Foundation/AtomicFile.h"
#include "Support/Base/FileTarget.h"
#include "Platform/Foundation/Unicode.h"

namespace platform {

namespace {

// Derives from runtime_error, not logic_error, so the handlers that catch number conversion
// failures in parseContainer let it through unchanged.
class ParseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Whether XML allows the character in a document; the rest (most controls, surrogate halves,
// U+FFFE, U+FFFF and anything beyond U+10FFFF) would make the text ill-formed.
bool isXmlCharacter(unsigned long code) {
    return code == 0x9 || code == 0xA || code == 0xD || (code >= 0x20 && code <= 0xD7FF) ||
           (code >= 0xE000 && code <= 0xFFFD) || (code >= 0x10000 && code <= 0x10FFFF);
}

// The character of "#65" or "#x41": digits only (no sign, space or prefix), and a character XML
// allows.
unsigned long characterReference(std::string_view name) {
    // The name still carries its '#', so "#x41" leaves "41" and gives 4 * 16 + 1 = 65, while "#65"
    // drops only the first character and is read in decimal.
    bool hex = name.size() > 1 && (name[1] == 'x' || name[1] == 'X');
    std::string_view digits = name.substr(hex ? 2 : 1);
    unsigned long code = 0;
    for (char c : digits) {
        int digit = -1;
        if (c >= '0' && c <= '9') {
            digit = c - '0';
        } else if (hex && c >= 'a' && c <= 'f') {
            digit = c - 'a' + 10;
        } else if (hex && c >= 'A' && c <= 'F') {
            digit = c - 'A' + 10;
        }
        if (digit < 0) {
            throw ParseError("bad character reference &" + std::string(name.substr(0, 16)) + ";");
        }
        code = code * (hex ? 16 : 10) + static_cast<unsigned long>(digit);
        if (code > 0x10FFFF) {
            break;  // beyond every character; stop before the number overflows
        }
    }
    // A bare "#" or "#x" leaves no digits and is refused here, as are "#0" and the oversized
    // values that ended the loop early.
    if (digits.empty() || !isXmlCharacter(code)) {
        throw ParseError("character reference &" + std::string(name.substr(0, 16)) + "; is not a character");
    }
    return code;
}

// Makes a single pass and never rescans its output, so "&amp;lt;" becomes the text "&lt;" and not
// "<". An '&' that doesn't start a known entity or a character reference is an error.
std::string decodeEntities(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '&') {
            out += text[i];
            continue;
        }
        auto end = text.find(';', i);
        if (end == std::string_view::npos) {
            throw ParseError("unterminated entity");
        }
        std::string_view name = text.substr(i + 1, end - i - 1);
        if (name == "amp") {
            out += '&';
        } else if (name == "lt") {
            out += '<';
        } else if (name == "gt") {
            out += '>';
        } else if (name == "quot") {
            out += '"';
        } else if (name == "apos") {
            out += '\'';
        } else if (!name.empty() && name[0] == '#') {
            text::appendUtf8(out, static_cast<char32_t>(characterReference(name)));
        } else {
            throw ParseError("unknown entity &" + std::string(name) + ";");
        }
        // Lands on the ';', and the loop's own increment then steps past it.
        i = end;
    }
    return out;
}

// Good for one document. It keeps only a view, so the text must outlive the parser. pos_ never
// passes text_.size(), which the compare calls rely on, since they throw for a start beyond the
// end but accept one exactly at it.
class Parser {
public:
    explicit Parser(std::string_view text) : text_(text) {}

    // Accepts either a <plist> wrapper holding exactly one value or a bare value as the root. Each
    // openTag is followed directly by parseValue, because empty_ describes only the tag read last.
    Value parseDocument() {
        skipMisc();
        std::string name = openTag();
        Value result;
        if (name == "plist") {
            skipMisc();
            result = parseValue(openTag());
            skipMisc();
            closeTag("plist");
        } else {
            result = parseValue(name);
        }
        skipMisc();
        if (pos_ != text_.size()) {
            throw ParseError("text after the property list");
        }
        return result;
    }

private:
    // Skips white space, comments, the XML declaration and the document type.
    void skipMisc() {
        for (;;) {
            // The cast matters: std::isspace is undefined for negative values, which bytes of
            // non-ASCII UTF-8 can be where char is signed.
            while (pos_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[pos_]))) {
                ++pos_;
            }
            // Comments must be tested before the "<!" case, which they also match. There the first
            // '>' ends the skip, so "<!-- a > b -->" would stop in the middle.
            if (text_.compare(pos_, 4, "<!--") == 0) {
                auto end = text_.find("-->", pos_);
                if (end == std::string_view::npos) {
                    throw ParseError("unterminated comment");
                }
                pos_ = end + 3;
            } else if (text_.compare(pos_, 2, "<?") == 0 || text_.compare(pos_, 2, "<!") == 0) {
                auto end = text_.find('>', pos_);
                if (end == std::string_view::npos) {
                    throw ParseError("unterminated declaration");
                }
                pos_ = end + 1;
            } else {
                return;
            }
        }
    }

    // Reads "<name ...>" or "<name .../>"; an empty element is remembered.
    std::string openTag() {
        // A closing tag is refused here, so a missing value, as in "<key>a</key></dict>", is
        // reported instead of being taken for an element.
        if (pos_ >= text_.size() || text_[pos_] != '<' || text_.compare(pos_, 2, "</") == 0) {
            throw ParseError("expected an element at offset " + std::to_string(pos_));
        }
        auto end = text_.find('>', pos_);
        if (end == std::string_view::npos) {
            throw ParseError("unterminated element");
        }
        // For "<true/>" this is "true/": the slash sets empty_ and is cut off before the name is
        // taken. "<dict />" leaves "dict ", whose name ends at the space. Attributes are skipped
        // without being checked.
        std::string_view inside = text_.substr(pos_ + 1, end - pos_ - 1);
        empty_ = !inside.empty() && inside.back() == '/';
        if (empty_) {
            inside.remove_suffix(1);
        }
        std::size_t nameEnd = 0;
        while (nameEnd < inside.size() && !std::isspace(static_cast<unsigned char>(inside[nameEnd]))) {
            ++nameEnd;
        }
        pos_ = end + 1;
        return std::string(inside.substr(0, nameEnd));
    }

    void closeTag(std::string_view name) {
        skipMisc();
        std::string expected = "</" + std::string(name);
        if (text_.compare(pos_, expected.size(), expected) != 0) {
            throw ParseError("expected </" + std::string(name) + "> at offset " + std::to_string(pos_));
        }
        auto end = text_.find('>', pos_);
        if (end == std::string_view::npos) {
            throw ParseError("unterminated closing element");
        }
        pos_ = end + 1;
    }

    // Returns the decoded text of an element holding only text, and consumes its closing tag. Text
    // runs to the first "</", so a child element isn't parsed but stays in the text as written. An
    // empty element has no closing tag to consume.
    std::string textUntilClose(std::string_view name) {
        if (empty_) {
            return {};
        }
        auto end = text_.find("</", pos_);
        if (end == std::string_view::npos) {
            throw ParseError("unterminated <" + std::string(name) + ">");
        }
        // Decoding comes after the end has been found in the raw text, so an escaped "&lt;/" in
        // the content can't be mistaken for the closing tag.
        std::string text = decodeEntities(text_.substr(pos_, end - pos_));
        pos_ = end;
        closeTag(name);
        return text;
    }

    // True at any closing tag; closeTag then checks the name. At the end of the text it is false,
    // so the container loops go on to openTag, which throws, and a truncated list can't loop
    // forever.
    bool atClose() {
        skipMisc();
        return text_.compare(pos_, 2, "</") == 0;
    }

    // Counts open containers around parseContainer: 64 may be nested and the 65th throws. Empty
    // containers and plain values don't recurse, so they aren't counted. A throw leaves depth_
    // raised, which is harmless because the parser is dropped with it.
    Value parseValue(const std::string& name) {
        if ((name == "dict" || name == "array") && !empty_) {
            // Every walk over a value is recursive, this reader's too.
            if (depth_ == maximumNesting) {
                throw ParseError("nested deeper than " + std::to_string(maximumNesting) + " levels");
            }
            ++depth_;
            Value value = parseContainer(name);
            --depth_;
            return value;
        }
        return parseContainer(name);
    }

    // Expects the opening tag to have been consumed already. empty_ has to be tested before any
    // child is read, since the next openTag overwrites it.
    Value parseContainer(const std::string& name) {
        if (name == "dict") {
            Value::Dictionary dictionary;
            if (empty_) {
                return dictionary;
            }
            while (!atClose()) {
                if (openTag() != "key") {
                    throw ParseError("expected <key> in <dict>");
                }
                std::string key = textUntilClose("key");
                skipMisc();
                std::string valueName = openTag();
                // A repeated key replaces the value read earlier.
                dictionary[key] = parseValue(valueName);
            }
            closeTag("dict");
            return dictionary;
        }
        if (name == "array") {
            Value::List array;
            if (empty_) {
                return array;
            }
            while (!atClose()) {
                std::string valueName = openTag();
                array.push_back(parseValue(valueName));
            }
            closeTag("array");
            return array;
        }
        if (name == "true" || name == "false") {
            if (!empty_) {
                closeTag(name);
            }
            return Value(name == "true");
        }
        if (name == "string" || name == "date" || name == "data") {
            // Date and data contents aren't interpreted. As write has no case for either, they
            // don't come back out as <date> or <data>.
            return Value(textUntilClose(name));
        }
        if (name == "integer") {
            std::string text = textUntilClose(name);
            try {
                std::size_t used = 0;
                long long value = std::stoll(text, &used);
                // std::stoll stops at the first character it can't use, so "12x" gives used = 2
                // against a size of 3 and is refused.
                if (used != text.size()) {
                    throw ParseError("bad integer");
                }
                return Value(static_cast<std::int64_t>(value));
            } catch (const std::logic_error&) {
                throw ParseError("bad integer \"" + text + "\"");
            }
        }
        if (name == "real") {
            std::string text = textUntilClose(name);
            try {
                return Value(std::stod(text));
            } catch (const std::logic_error&) {
                throw ParseError("bad real \"" + text + "\"");
            }
        }
        throw ParseError("unknown element <" + name + ">");
    }

    static constexpr int maximumNesting = 64;

    std::string_view text_;
    std::size_t pos_ = 0;
    bool empty_ = false;
    int depth_ = 0;
};

// Quotes stay as they are because the result is only placed between tags, never inside an
// attribute. decodeEntities reverses these replacements.
std::string escape(std::string_view text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// Appends one element per value, indented by depth tabs. Integer kinds are settled before asReal
// is asked, so they come out as <integer> whatever it returns for them.
void write(const Value& value, std::string& out, int depth) {
    std::string indent(static_cast<std::size_t>(depth), '\t');
    if (const auto* boolean = value.asBoolean()) {
        out += indent + (*boolean ? "<true/>\n" : "<false/>\n");
    } else if (value.kind() == Value::Kind::integer || value.kind() == Value::Kind::unsignedInteger) {
        out += indent + "<integer>" + value.description() + "</integer>\n";
    } else if (auto real = value.asReal()) {
        char buffer[64];
        // Seventeen significant digits are enough to recover any finite double exactly; 0.1
        // becomes 0.10000000000000001. The longest result has about 24 characters, well within the
        // buffer.
        std::snprintf(buffer, sizeof buffer, "%.17g", *real);
        out += indent + "<real>" + buffer + "</real>\n";
    } else if (const auto* text = value.asText()) {
        out += indent + "<string>" + escape(*text) + "</string>\n";
    } else if (const auto* array = value.asList()) {
        out += indent + "<array>\n";
        for (const auto& element : *array) {
            write(element, out, depth + 1);
        }
        out += indent + "</array>\n";
    } else if (const auto* dictionary = value.asDictionary()) {
        out += indent + "<dict>\n";
        for (const auto& [key, element] : *dictionary) {
            out += indent + "\t<key>" + escape(key) + "</key>\n";
            write(element, out, depth + 1);
        }
        out += indent + "</dict>\n";
    }
}

}  // namespace

// Catches std::exception, not just ParseError, so failures from the standard library are reported
// the same way. error may be null and is left untouched on success.
std::optional<Value> readPropertyList(std::string_view xml, std::string* error) {
    try {
        return Parser(xml).parseDocument();
    } catch (const std::exception& failure) {
        if (error) {
            *error = failure.what();
        }
        return std::nullopt;
    }
}

std::optional<Value> readPropertyListFile(const std::string& path, std::string* error) {
    auto read = readWholeFile(path);
    if (read.status != FileReadResult::Status::ok) {
        if (error) {
            *error = "cannot read " + path + (read.error.empty() ? "" : ": " + read.error);
        }
        return std::nullopt;
    }
    return readPropertyList(read.contents, error);
}

// The value starts at depth 0, level with <plist>, so a root <dict> isn't indented.
std::string writePropertyList(const Value& value) {
    std::string out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<plist version=\"1.0\">\n";
    write(value, out, 0);
    return out + "</plist>\n";
}

bool writePropertyListFile(const Value& value, const std::string& path, std::string* error) {
    // A link may have been put there to have us write its target; a FIFO would block the write.
    const base::FileTarget target = base::inspectFileTarget(path);
    if (target.problem) {
        if (error) {
            *error = path + ": not written: " + *target.problem;
        }
        return false;
    }
    // The whole text is built before the call, and only once the target has been accepted.
    if (auto problem = writeFileAtomically(path, writePropertyList(value), 0644)) {
        if (error) {
            *error = path + ": not written: " + *problem;
        }
        return false;
    }
    return true;
}

}  // namespace platform
