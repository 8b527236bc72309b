// The keys named as an X11 session names them: the backend, started on a real X server with either
// command key, makes the program's texts name that key, and the headless naming returns when it
// stops.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Application/Testing/X11/XvfbDesktop.h"
#include "Application/Tutorial/View/Stages/CommandTab/HoldModifierKeyViewController.h"
#include "Platform/Backend/DesktopBackend.h"
#include "Platform/Events/KeyNames.h"
#include "Platform/UI/Text/TextField.h"
#include "Support/Dispatch/Deterministic.h"

namespace velmar {
namespace {

namespace backend = platform::backend;
namespace events = platform::events;

std::string textsOfX11Lesson(const std::shared_ptr<platform::ui::View>& view) {
    std::string texts;
    if (auto field = std::dynamic_pointer_cast<platform::ui::TextField>(view)) {
        texts += field->stringValue() + "\n";
    }
    for (const auto& subview : view->subviews()) {
        texts += textsOfX11Lesson(subview);
    }
    return texts;
}

// The first lesson's texts, as a fresh lesson view shows them now.
std::string firstLessonTexts() {
    auto lesson = std::make_shared<HoldModifierKeyViewController>(nullptr, nullptr);
    return textsOfX11Lesson(lesson->view());
}

TEST(X11KeyNames, TheSessionsCommandKeyIsNamedInTheLessonsUntilTheDesktopStops) {
    struct Case {
        backend::CommandKey commandKey;
        events::KeyNaming naming;
        const char* lesson;
        const char* reverseCycle;
    };
    const Case cases[] = {
        {backend::CommandKey::super, events::KeyNaming::superIsCommand,
         "Lesson 1 of 3\nHold Super and press Tab\nKeep Super held down: the switcher opens with your "
         "windows.\n",
         "Shift+Super+Tab"},
        {backend::CommandKey::alt, events::KeyNaming::altIsCommand,
         "Lesson 1 of 3\nHold Alt and press Tab\nKeep Alt held down: the switcher opens with your windows.\n",
         "Alt+Shift+Tab"},
    };
    testing::XvfbDesktop x;
    dispatch::DeterministicScope scope;
    for (const auto& c : cases) {
        backend::StartOptions options{x.display(), [](const std::string&) {}, c.commandKey};
        ASSERT_EQ(backend::start(backend::Kind::x11, options), "");
        EXPECT_EQ(events::sessionKeyNaming(), c.naming);
        EXPECT_EQ(firstLessonTexts(), c.lesson);
        EXPECT_EQ(events::hotkeyText(events::maskShift | events::maskCommand, "Tab", " "), c.reverseCycle);
        backend::stop();
        EXPECT_EQ(events::sessionKeyNaming(), events::KeyNaming::symbols);
        EXPECT_EQ(
            firstLessonTexts(),
            "Lesson 1 of 3\nHold ⌘ and press Tab\nKeep ⌘ held down: the switcher opens with your windows.\n");
    }
}

}  // namespace
}  // namespace velmar
