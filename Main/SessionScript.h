#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Events/Event.h"
#include "Platform/Headless/InputScript.h"

// A Velmar session: an input script of the headless desktop (see Platform/Headless/InputScript.h)
// with a few steps of its own, which act on Velmar's own user interface or take its pictures:
//
//     {"bindHotkey": {"action": "switcherPanel", "key": "space", "modifiers": ["command", "option"]}}
//                                            the user binds a hotkey (the panel has none by default)
//     {"clickStatusItem": true}              opens the status menu
//     {"chooseMenuItem": "Quit Velmar"}      picks an item of the open status menu
//     {"clickButton": "Quit"}                clicks a button of Velmar's frontmost window by title
//     {"picture": "switcher-cycle"}          draws what Velmar shows now to <pictures>/switcher-cycle.png
//     {"tapTabToTutorialTarget": true}       with the modifier held, taps Tab until the window the
//                                            tutorial names is highlighted (the user reads the name)
//
// A picture's name is letters, digits, '-' and '_' only (it names a file in the pictures folder).
// Mistakes are reported with the file and line, as the input script's are.
namespace velmar {

struct SessionStep {
    enum class Kind {
        bindHotkey,
        clickStatusItem,
        chooseMenuItem,
        clickButton,
        picture,
        tapTabToTutorialTarget
    };
    Kind kind = Kind::picture;
    std::size_t line = 0;
    std::string text;                            // menu item, button title, picture name, action
    platform::events::KeyCode key = 0;           // bindHotkey
    platform::events::EventFlags modifiers = 0;  // bindHotkey
};

struct SessionScript {
    std::string source;
    // The desktop's steps and Velmar's own, each in the order of the file; merge them by `line`.
    platform::headless::InputScript desktopSteps;
    std::vector<SessionStep> velmarSteps;

    static SessionScript parse(std::string_view text, std::string_view source);
    // Throws platform::headless::ScriptError naming the file for a missing, unreadable or too
    // large file.
    static SessionScript load(const std::filesystem::path& path);
};

}  // namespace velmar
