/*
 * Converts the list of stored hotkeys to versioned JSON text and back. decode() is all or nothing:
 * the helpers throw a Fault at the first thing they cannot accept, and decode() turns it into a
 * Damaged value with the reason, so no partly read list gets out. The helpers pass a "where" text
 * down, which places the fault within the document. encode() writes the fields that decode()
 * requires, so a field added to one must be added to the other.
 */
#include "Frameworks/Hotkey/Store/HotkeyStoreDocument.h"

#include <cstdint>
#include <limits>
#include <set>
#include <utility>

#include <nlohmann/json.hpp>

#include "Platform/Foundation/JsonNesting.h"
#include "Platform/Foundation/ValueJson.h"

namespace hotkey::hotkeyStoreDocument {

namespace {

using nlohmann::json;
using platform::Value;

// Thrown inside decode() only, to leave at the first fault.
struct Fault {
    std::string reason;
};

// Null has no meaning among action parameters: a document holding one is damaged.
Value fromJson(const json& value, const std::string& where) {
    int nulls = 0;
    auto converted = platform::valueFromJson(value, nulls);
    // A null can sit deep inside nested parameters, which is why the conversion counts them
    // instead of this function testing the top value.
    if (!converted || nulls > 0) {
        throw Fault{"null or binary value in " + where};
    }
    return *std::move(converted);
}

// A value quoted in a reason: the start of its JSON form only, cut at a character boundary.
std::string excerpt(const json& value) {
    constexpr std::size_t maximumLength = 40;
    // The replace handler matters: with the default one, dump() throws on invalid UTF-8, and
    // decode() catches nothing but Fault.
    std::string text = value.dump(-1, ' ', false, json::error_handler_t::replace);
    if (text.size() <= maximumLength) {
        return text;
    }
    std::size_t cut = maximumLength;
    // Steps back over UTF-8 continuation bytes. If a three-byte character fills bytes 39 to 41,
    // byte 40 is a continuation, so the cut moves to 39 and the whole character is left out.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) {
        --cut;
    }
    return text.substr(0, cut) + "…";
}

// Returns a reference into the document, valid only as long as the document is.
const json& field(const json& object, const char* name, const std::string& where) {
    auto found = object.find(name);
    if (found == object.end()) {
        throw Fault{std::string("missing \"") + name + "\" in " + where};
    }
    return *found;
}

std::string stringField(const json& object, const char* name, const std::string& where) {
    const json& value = field(object, name, where);
    if (!value.is_string() || value.get_ref<const std::string&>().empty()) {
        throw Fault{std::string("\"") + name + "\" is not a name in " + where};
    }
    return value.get<std::string>();
}

bool boolField(const json& object, const char* name, const std::string& where) {
    const json& value = field(object, name, where);
    if (!value.is_boolean()) {
        throw Fault{std::string("\"") + name + "\" is not a Boolean in " + where};
    }
    return value.get<bool>();
}

HotkeyModel combinationField(const json& object, const std::string& where) {
    const json& flags = field(object, "flags", where);
    const json& keycode = field(object, "keycode", where);
    // The parser stores non-negative integers as unsigned; the second test admits a signed value
    // that is not negative. Fractions such as 1.0 are refused, and the full unsigned 64-bit range
    // is accepted.
    if (!flags.is_number_unsigned() && !(flags.is_number_integer() && flags.get<std::int64_t>() >= 0)) {
        throw Fault{"\"flags\" is not a flag set in " + where};
    }
    // Unsigned values count as integers here too. One above the signed 64-bit maximum, such as
    // 9223372036854775808, turns negative in the conversion and is refused by the same test.
    if (!keycode.is_number_integer() || keycode.get<std::int64_t>() < 0) {
        throw Fault{"\"keycode\" is not a key code in " + where};
    }
    return HotkeyModel(flags.get<std::uint64_t>(), keycode.get<std::int64_t>());
}

StoredChildHotkey decodeChild(const json& object, const std::string& where) {
    if (!object.is_object()) {
        throw Fault{"a child is not an object in " + where};
    }
    StoredChildHotkey child;
    child.childHotkeyName = stringField(object, "name", where);
    // From here on the child's name is known, so later reasons can name it, as in "hotkey
    // nextCycle child previousCycle".
    const std::string here = where + " child " + child.childHotkeyName;
    child.hotkeyModel = combinationField(object, here);
    child.enabled = boolField(object, "enabled", here);
    child.userModified = boolField(object, "userModified", here);
    return child;
}

StoredHotkey decodeHotkey(const json& object) {
    if (!object.is_object()) {
        throw Fault{"a hotkey is not an object"};
    }
    StoredHotkey hotkey;
    hotkey.hotkeyName = stringField(object, "name", "a hotkey");
    const std::string where = "hotkey " + hotkey.hotkeyName;
    hotkey.hotkeyModel = combinationField(object, where);
    hotkey.enabled = boolField(object, "enabled", where);
    hotkey.userModified = boolField(object, "userModified", where);
    hotkey.actionName = stringField(object, "actionName", where);
    const json& params = field(object, "actionParams", where);
    if (!params.is_object()) {
        throw Fault{"\"actionParams\" is not an object in " + where};
    }
    // Dereferencing relies on the object check above. The dictionary is taken out within this one
    // statement, while the converted temporary still exists.
    hotkey.actionParams = *fromJson(params, where).asDictionary();
    const json& children = field(object, "children", where);
    if (!children.is_array()) {
        throw Fault{"\"children\" is not a list in " + where};
    }
    // Child names must be unique within their parent only; two hotkeys may each have a child of
    // the same name.
    std::set<std::string> names;
    for (const auto& element : children) {
        auto child = decodeChild(element, where);
        if (!names.insert(child.childHotkeyName).second) {
            throw Fault{"child " + child.childHotkeyName + " given twice in " + where};
        }
        hotkey.childHotkeys.push_back(std::move(child));
    }
    return hotkey;
}

}  // namespace

std::variant<std::vector<StoredHotkey>, Damaged> decode(const std::string& text) {
    // Every walk over the document (reading "actionParams", quoting a value) is recursive.
    if (platform::jsonNestsDeeperThan(text)) {
        return Damaged{"nested deeper than " + std::to_string(platform::maximumJsonNesting) + " levels"};
    }
    // With exceptions turned off, a syntax error gives a discarded value instead of a throw.
    json document = json::parse(text, nullptr, false);
    if (document.is_discarded()) {
        return Damaged{"not JSON"};
    }
    try {
        if (!document.is_object()) {
            throw Fault{"not a JSON object"};
        }
        // Checked ahead of the list, so a document of another version is reported as that and not
        // as one with missing fields.
        const json& version = field(document, "version", "the store");
        if (!version.is_number_integer() || version.get<std::int64_t>() != currentVersion) {
            throw Fault{"unknown version " + excerpt(version)};
        }
        const json& list = field(document, "hotkeys", "the store");
        if (!list.is_array()) {
            throw Fault{"\"hotkeys\" is not a list"};
        }
        std::vector<StoredHotkey> hotkeys;
        // Used only to find duplicates; the vector keeps the document's order, which a set would
        // lose.
        std::set<std::string> names;
        for (const auto& element : list) {
            auto hotkey = decodeHotkey(element);
            if (!names.insert(hotkey.hotkeyName).second) {
                throw Fault{"hotkey " + hotkey.hotkeyName + " given twice"};
            }
            hotkeys.push_back(std::move(hotkey));
        }
        return hotkeys;
    } catch (const Fault& fault) {
        return Damaged{fault.reason};
    }
}

// Does not validate: an empty or repeated name is written as it is, and decode() would then report
// the text as damaged.
std::string encode(const std::vector<StoredHotkey>& hotkeys) {
    json list = json::array();
    for (const auto& hotkey : hotkeys) {
        // Explicitly an array, so a hotkey without children is written as []. A default json value
        // would be written as null, which decode() refuses as not a list.
        json children = json::array();
        for (const auto& child : hotkey.childHotkeys) {
            children.push_back(json{{"name", child.childHotkeyName},
                                    {"flags", child.hotkeyModel.flags},
                                    {"keycode", child.hotkeyModel.keycode},
                                    {"enabled", child.enabled},
                                    {"userModified", child.userModified}});
        }
        list.push_back(json{{"name", hotkey.hotkeyName},
                            {"flags", hotkey.hotkeyModel.flags},
                            {"keycode", hotkey.hotkeyModel.keycode},
                            {"enabled", hotkey.enabled},
                            {"userModified", hotkey.userModified},
                            {"actionName", hotkey.actionName},
                            {"actionParams", platform::toJson(Value(hotkey.actionParams))},
                            {"children", std::move(children)}});
    }
    // dump() uses its strict default here and throws if a string is not valid UTF-8.
    return json{{"version", currentVersion}, {"hotkeys", std::move(list)}}.dump();
}

}  // namespace hotkey::hotkeyStoreDocument
