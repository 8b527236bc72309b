/*
 * Splits a session script into two lists: the steps Velmar carries out itself and the steps left
 * to the headless desktop's own parser. Loading reads the whole file and passes its contents to
 * the parse, which goes line by line, turns each JSON object holding a Velmar key into a step, and
 * gives the remaining text to the desktop's parser in one piece. Both lists come from the same
 * line numbering, and each Velmar step records its line, so the order between them can still be
 * worked out. Problems found here are thrown as ScriptError, with the source name in front.
 */
#include "Main/SessionScript.h"

#include <nlohmann/json.hpp>

#include "Platform/Events/KeyCodes.h"
#include "Platform/Foundation/AtomicFile.h"
#include "Platform/Foundation/JsonNesting.h"

namespace velmar {

namespace {

using Json = nlohmann::json;
using platform::headless::ScriptError;

// A key listed here needs its own branch in parseStep, because the last branch there takes
// whatever is left to be bindHotkey.
constexpr const char* velmarKeys[] = {"bindHotkey",  "clickStatusItem", "chooseMenuItem",
                                      "clickButton", "picture",         "tapTabToTutorialTarget"};

// Dots and slashes are refused along with everything else outside the ASCII set, so a name can
// carry neither a folder nor an extension. The limit of 64 counts bytes.
bool isPictureName(const std::string& name) {
    if (name.empty() || name.size() > 64) {
        return false;
    }
    for (char c : name) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                  c == '_';
        if (!ok) {
            return false;
        }
    }
    return true;
}

platform::events::EventFlags modifierNamed(const std::string& name, const std::string& where) {
    using namespace platform::events;
    if (name == "command")
        return maskCommand;
    if (name == "option" || name == "alternate")
        return maskAlternate;
    if (name == "shift")
        return maskShift;
    if (name == "control")
        return maskControl;
    throw ScriptError(where + ": \"" + name + "\" is not a modifier (command, option, shift, control)");
}

// The key serves only the error message; the caller has already picked out the value.
std::string textOf(const Json& value, const std::string& where, const char* key) {
    if (!value.is_string() || value.get_ref<const std::string&>().empty()) {
        throw ScriptError(where + ": \"" + key + "\" needs a non-empty text");
    }
    return value.get<std::string>();
}

SessionStep parseStep(const Json& json, const std::string& where, std::size_t line) {
    // The caller has found one of velmarKeys in the object, so with a size of one the first entry
    // must be that key. Without this check, a second action on the line would be dropped silently.
    if (json.size() != 1) {
        throw ScriptError(where + ": a step of Velmar has exactly one action");
    }
    SessionStep step;
    step.line = line;
    const auto first = json.begin();
    const std::string key = first.key();
    const Json& value = first.value();
    if (key == "picture") {
        step.kind = SessionStep::Kind::picture;
        step.text = textOf(value, where, "picture");
        if (!isPictureName(step.text)) {
            throw ScriptError(where + ": the picture name \"" + step.text +
                              "\" may hold only letters, digits, '-' and '_' (at most 64)");
        }
    } else if (key == "clickStatusItem") {
        // The comparison is with a JSON boolean, so 1 and "true" are refused as well as false.
        if (value != true) {
            throw ScriptError(where + ": \"clickStatusItem\" takes true");
        }
        step.kind = SessionStep::Kind::clickStatusItem;
    } else if (key == "chooseMenuItem") {
        step.kind = SessionStep::Kind::chooseMenuItem;
        step.text = textOf(value, where, "chooseMenuItem");
    } else if (key == "clickButton") {
        step.kind = SessionStep::Kind::clickButton;
        step.text = textOf(value, where, "clickButton");
    } else if (key == "tapTabToTutorialTarget") {
        if (value != true) {
            throw ScriptError(where + ": \"tapTabToTutorialTarget\" takes true");
        }
        step.kind = SessionStep::Kind::tapTabToTutorialTarget;
    } else {
        step.kind = SessionStep::Kind::bindHotkey;
        // Both members must be known to exist before they are read below: indexing a const JSON
        // object with a missing key is not allowed.
        if (!value.is_object() || !value.contains("action") || !value.contains("key")) {
            throw ScriptError(where + ": \"bindHotkey\" needs an object with \"action\" and \"key\"");
        }
        step.text = textOf(value["action"], where, "action");
        if (step.text != "switcherPanel") {
            throw ScriptError(where + ": only the \"switcherPanel\" hotkey can be bound in a session");
        }
        auto keyName = textOf(value["key"], where, "key");
        auto code = platform::events::keyCodeNamed(keyName);
        if (!code) {
            throw ScriptError(where + ": \"" + keyName + "\" is not a key");
        }
        step.key = *code;
        if (value.contains("modifiers")) {
            if (!value["modifiers"].is_array()) {
                throw ScriptError(where + ": \"modifiers\" needs a list of modifier names");
            }
            // The masks are joined with OR, so order and repeats make no difference, and an empty
            // list adds nothing.
            for (const auto& modifier : value["modifiers"]) {
                step.modifiers |= modifierNamed(textOf(modifier, where, "modifiers"), where);
            }
        }
    }
    return step;
}

}  // namespace

// A faulty Velmar line throws during the loop, so it is reported before the desktop's parser has
// seen any line, even an earlier faulty one.
SessionScript SessionScript::parse(std::string_view text, std::string_view source) {
    SessionScript script;
    script.source = std::string(source);
    // Velmar's own lines become comments for the desktop's parser, so its line numbers stay true.
    std::string desktopText;
    // The size of the input is enough, since a replaced line held at least a brace and shrinks to
    // one character.
    desktopText.reserve(text.size());
    std::size_t position = 0;
    std::size_t lineNumber = 0;
    while (position <= text.size()) {
        std::size_t end = text.find('\n', position);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        std::string_view line = text.substr(position, end - position);
        ++lineNumber;
        bool ours = false;
        std::size_t first = line.find_first_not_of(" \t\r");
        // Nesting is measured before the parse, so a line that is too deep never reaches it. Such
        // a line, like one that is not valid JSON, stays as it is for the desktop's parser.
        if (first != std::string_view::npos && line[first] == '{' && !platform::jsonNestsDeeperThan(line)) {
            Json json = Json::parse(line, nullptr, false);
            if (!json.is_discarded() && json.is_object()) {
                for (const char* key : velmarKeys) {
                    if (json.contains(key)) {
                        ours = true;
                        script.velmarSteps.push_back(
                            parseStep(json, script.source + ":" + std::to_string(lineNumber), lineNumber));
                        break;
                    }
                }
            }
        }
        desktopText.append(ours ? std::string_view("#") : line);
        // A newline is added only where the input had one, which keeps the line count equal even
        // when the last line has no ending.
        if (end < text.size()) {
            desktopText.push_back('\n');
        }
        position = end + 1;
    }
    script.desktopSteps = platform::headless::InputScript::parse(desktopText, source);
    return script;
}

// The path becomes the source name, so messages about a step begin with the path and line, as in
// "demo.txt:3". Failures to read carry the path alone.
SessionScript SessionScript::load(const std::filesystem::path& path) {
    auto read = platform::readWholeFile(path);
    switch (read.status) {
        case platform::FileReadResult::Status::ok:
            break;
        case platform::FileReadResult::Status::missing:
            throw ScriptError(path.string() + ": no such file");
        case platform::FileReadResult::Status::failed:
            throw ScriptError(path.string() + ": cannot be read: " + read.error);
    }
    return parse(read.contents, path.string());
}

}  // namespace velmar
