/*
 * Turns JSON Lines text into a list of checked steps, and words the applications and windows they
 * name for messages. load reads a file and passes its text to parse, which walks the lines,
 * decodes each as JSON and gives it to stepOf. stepOf finds the one action in the kActions table,
 * refuses fields that action does not take, and converts the rest through the small helpers before
 * it. The helpers report mistakes as FormatError through the reader; parse catches them and
 * rethrows a ScriptError with source and line. The first mistake ends parsing, so a caller gets a
 * complete script or an exception.
 */
#include "Platform/Headless/InputScript.h"

#include <limits>

#include "Platform/Events/KeyCodes.h"
#include "Platform/Headless/FieldReader.h"

namespace platform::headless {
namespace {

using Action = ScriptStep::Action;

struct ActionName {
    std::string_view name;
    Action action;
    std::initializer_list<std::string_view> extras;  // fields allowed beside the action
};

// The order shows in messages: stepOf lists the names in this order when a step has no action, and
// names two clashing actions in it too. An entry in extras must not also be the name of an action,
// or stepOf would count it as a second one.
const ActionName kActions[] = {
    {"wait", Action::wait, {}},
    {"press", Action::press, {}},
    {"release", Action::release, {}},
    {"tap", Action::tap, {"modifiers"}},
    {"type", Action::type, {}},
    {"moveMouse", Action::moveMouse, {}},
    {"launch", Action::launch, {}},
    {"quit", Action::quit, {}},
    {"activate", Action::activate, {}},
    {"hide", Action::hide, {}},
    {"unhide", Action::unhide, {}},
    {"openWindow", Action::openWindow, {}},
    {"closeWindow", Action::closeWindow, {}},
    {"retitleWindow", Action::retitleWindow, {"title"}},
    {"focusWindow", Action::focusWindow, {}},
    {"minimizeWindow", Action::minimizeWindow, {"minimized"}},
    {"moveWindowToSpace", Action::moveWindowToSpace, {"space"}},
    {"switchSpace", Action::switchSpace, {}},
    {"permission", Action::permission, {}},
};

// Relies on fail throwing: the optional is dereferenced right after the check.
events::KeyCode keyNamed(const FieldReader& reader) {
    std::string name = reader.text();
    auto key = events::keyCodeNamed(name);
    if (!key) {
        reader.fail("no key is named " + quotedExcerpt(name));
    }
    return *key;
}

// An empty array gives 0, and a name listed twice changes nothing, as the flags are OR-ed
// together.
events::EventFlags modifiersOf(const FieldReader& reader) {
    if (!reader.json().is_array()) {
        reader.fail("expected an array of modifier names, found " + kindOf(reader.json()));
    }
    events::EventFlags flags = 0;
    for (std::size_t i = 0; i < reader.json().size(); ++i) {
        FieldReader entry = reader.element(i);
        // An unknown name already fails in keyNamed; a real key such as "tab" gets through with
        // flag 0 and is refused below, with its position in the path ("modifiers[0]").
        events::EventFlags flag = events::modifierFlagOfKey(keyNamed(entry));
        if (flag == 0) {
            entry.fail(quotedExcerpt(entry.text()) + " is not a modifier (command, shift, option, control)");
        }
        flags |= flag;
    }
    return flags;
}

// The JSON type alone decides: 412 is a pid, while "412" in quotes is a name. Exactly one of the
// two fields is set on return.
ApplicationRef applicationRefOf(const FieldReader& reader) {
    ApplicationRef ref;
    if (reader.json().is_number_integer()) {
        std::int64_t pid = reader.integer();
        // Checked on the 64-bit value, before the cast, so that a number beyond 32 bits is refused
        // and not cut down to some other process's.
        if (pid <= 0 || pid > INT32_MAX) {
            reader.fail("a process identifier must be a whole number above 0");
        }
        ref.pid = static_cast<Pid>(pid);
    } else if (reader.json().is_string()) {
        ref.name = reader.text();
        if (ref.name.empty()) {
            reader.fail("an application name cannot be empty");
        }
    } else {
        reader.fail("expected an application's name, bundle identifier or pid, found " +
                    kindOf(reader.json()));
    }
    return ref;
}

// Fills in the fields of one form only: number, label, or application with title.
WindowRef windowRefOf(const FieldReader& reader) {
    WindowRef ref;
    if (reader.json().is_number_integer()) {
        // The limit goes to the reader so that the check comes before the cast: 4294967396 would
        // otherwise wrap round to window 100.
        ref.number =
            static_cast<WindowNumber>(reader.unsignedInteger(std::numeric_limits<WindowNumber>::max()));
    } else if (reader.json().is_string()) {
        ref.label = reader.text();
    } else if (reader.json().is_object()) {
        reader.expectObject({"app", "title"});
        ref.application = applicationRefOf(reader.field("app"));
        ref.title = reader.field("title").text();
    } else {
        reader.fail("expected a window's label, number or {\"app\": ..., \"title\": ...}, found " +
                    kindOf(reader.json()));
    }
    return ref;
}

// Works in three passes: find the action, refuse stray fields, convert the values. A new action
// needs a row in kActions and a case in the switch.
ScriptStep stepOf(const FieldReader& reader) {
    if (!reader.json().is_object()) {
        reader.fail("expected an object with one action, found " + kindOf(reader.json()));
    }
    const ActionName* found = nullptr;
    // Goes through the whole table even after a match, since a second action in the same step is
    // an error.
    for (const auto& candidate : kActions) {
        if (reader.has(candidate.name)) {
            if (found) {
                reader.fail("a step has one action, found \"" + std::string(found->name) + "\" and \"" +
                            std::string(candidate.name) + "\"");
            }
            found = &candidate;
        }
    }
    if (!found) {
        std::string names;
        for (const auto& candidate : kActions) {
            names += (names.empty() ? "" : ", ") + std::string(candidate.name);
        }
        reader.fail("no action (one of: " + names + ")");
    }
    for (const auto& [key, value] : reader.json().items()) {
        bool allowed = key == found->name;
        for (auto extra : found->extras) {
            allowed = allowed || key == extra;
        }
        if (!allowed) {
            // Failing through the stray field's own reader puts its name in front of the message,
            // as in "title: not a field of ...".
            reader.field(key).fail("not a field of \"" + std::string(found->name) + "\"");
        }
    }

    ScriptStep step;
    step.action = found->action;
    FieldReader argument = reader.field(found->name);
    switch (step.action) {
        case Action::wait:
            step.seconds = argument.number();
            if (step.seconds < 0 || step.seconds > maximumWait) {
                argument.fail("a wait must be from 0 to " + std::to_string(maximumWait) + " seconds");
            }
            break;
        case Action::press:
        case Action::release:
            step.key = keyNamed(argument);
            break;
        case Action::tap:
            step.key = keyNamed(argument);
            if (reader.has("modifiers")) {
                step.modifiers = modifiersOf(reader.field("modifiers"));
            }
            break;
        case Action::type:
            step.text = argument.text();
            break;
        case Action::moveMouse:
            step.point = argument.point();
            break;
        case Action::launch:
            // An object describes a new application in full; a string or number refers to one by
            // name or pid. Just one of launched and application is filled in.
            if (argument.json().is_object()) {
                step.launched = argument.application();
            } else {
                step.application = applicationRefOf(argument);
            }
            break;
        case Action::quit:
        case Action::activate:
        case Action::hide:
        case Action::unhide:
            step.application = applicationRefOf(argument);
            break;
        case Action::openWindow: {
            if (!argument.json().is_object()) {
                argument.fail("expected a window object with \"app\", found " + kindOf(argument.json()));
            }
            // window() refuses fields it does not know, so "app" is taken out of a copy first. The
            // copy keeps the argument's path, and errors still read "openWindow.tilte: ...".
            nlohmann::json window = argument.json();
            window.erase("app");
            step.application = applicationRefOf(argument.field("app"));
            step.windowSpec = FieldReader(window, argument.path()).window();
            break;
        }
        case Action::closeWindow:
        case Action::focusWindow:
            step.window = windowRefOf(argument);
            break;
        case Action::retitleWindow:
            step.window = windowRefOf(argument);
            step.text = reader.field("title").text();
            break;
        case Action::minimizeWindow:
            step.window = windowRefOf(argument);
            // Without "minimized" the step minimises. The has() test comes first because reading a
            // missing field fails.
            step.flag = !reader.has("minimized") || reader.field("minimized").boolean();
            break;
        case Action::moveWindowToSpace:
            step.window = windowRefOf(argument);
            step.space = reader.field("space").unsignedInteger();
            break;
        case Action::switchSpace:
            step.space = argument.unsignedInteger();
            break;
        case Action::permission: {
            std::string value = argument.text();
            if (value != "grant" && value != "revoke") {
                argument.fail("expected \"grant\" or \"revoke\", found " + quotedExcerpt(value));
            }
            step.flag = value == "grant";
            break;
        }
    }
    return step;
}

}  // namespace

std::string ApplicationRef::description() const {
    return pid ? "pid " + std::to_string(*pid) : "\"" + name + "\"";
}

// Tries number, then label, then title, for example: window "Inbox" of "Mail". A reference with no
// application shows "?" in its place.
std::string WindowRef::description() const {
    if (number) {
        return "window " + std::to_string(*number);
    }
    if (!label.empty()) {
        return "window \"" + label + "\"";
    }
    return "window \"" + title + "\" of " + (application ? application->description() : std::string("?"));
}

// parse has bounded the total for scripts it returns; steps put together by hand have no such
// bound.
dispatch::Duration InputScript::duration() const {
    dispatch::Duration total{0};
    for (const auto& step : steps) {
        if (step.action == Action::wait) {
            total += dispatch::seconds(step.seconds);
        }
    }
    return total;
}

InputScript InputScript::parse(std::string_view text, std::string_view source) {
    InputScript script;
    script.source = std::string(source);
    std::size_t lineNumber = 0;
    std::size_t position = 0;
    double totalWait = 0;
    // The position may equal the size: text that ends in a newline has one last empty line, which
    // is skipped like other blank ones.
    while (position <= text.size()) {
        std::size_t end = text.find('\n', position);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        std::string_view line = text.substr(position, end - position);
        // Counted before lines are skipped, so that numbers match those in an editor.
        ++lineNumber;
        position = end + 1;
        // Treating "\r" as blank lets empty lines of files with CRLF endings be skipped as well.
        std::size_t first = line.find_first_not_of(" \t\r");
        if (first == std::string_view::npos || line[first] == '#') {
            if (end == text.size()) {
                break;
            }
            continue;
        }
        try {
            nlohmann::json json = parseDocument(line, source, lineNumber);
            ScriptStep step = stepOf(FieldReader(json, ""));
            step.line = lineNumber;
            if (step.action == Action::wait) {
                totalWait += step.seconds;
                // The limit itself is allowed: 365 waits of 86400 make exactly 31536000, and one
                // more fails on its own line. Thrown inside the try so that the handler adds the
                // source and line.
                if (totalWait > maximumDuration) {
                    throw FormatError("the waits add up to more than " + std::to_string(maximumDuration) +
                                      " seconds");
                }
            }
            script.steps.push_back(std::move(step));
        } catch (const FormatError& error) {
            std::string message = error.what();
            const std::string prefix = std::string(source) + ":" + std::to_string(lineNumber);
            throw ScriptError(message.rfind(prefix + ":", 0) == 0 ? message : prefix + ": " + message);
        }
        if (end == text.size()) {
            break;
        }
    }
    return script;
}

// A file that cannot be read also ends in a ScriptError, but without a line number. Only the
// file's name, not its directory, goes into later messages.
InputScript InputScript::load(const std::filesystem::path& path) {
    std::string text;
    try {
        text = readDocumentFile(path);
    } catch (const FormatError& error) {
        throw ScriptError(error.what());
    }
    return parse(text, path.filename().string());
}

}  // namespace platform::headless
