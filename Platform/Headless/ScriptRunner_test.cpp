/*
 * Plays input scripts through a ScriptRunner on the fixture's desktop and checks what the desktop,
 * workspace and accessibility queries report. Two tests load a scene and its session from the
 * examples folder, while the other two launch one application and write their script inline. After
 * start, time moves only through advance or settle, so the checks between two advances see the
 * desktop at a known moment of the script.
 */
#include "Platform/Headless/ScriptRunner.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Platform/Accessibility/Accessibility.h"
#include "Platform/Events/KeyCodes.h"
#include "Platform/Headless/HeadlessTestFixture.h"
#include "Platform/Headless/Scene.h"
#include "Platform/Workspace/Workspace.h"

namespace platform::headless {
namespace {

std::filesystem::path scriptRunnerExample(const char* name) {
    return std::filesystem::path(VELMAR_SOURCE_DIR) / "examples" / name;
}

class ScriptRunnerTest : public HeadlessDesktopTest {
protected:
    // Takes the first match when several copies run. Callers that dereference the result need the
    // application to be running at that point.
    std::optional<Pid> running(const std::string& bundleIdentifier) {
        auto apps = workspace::runningApplications(bundleIdentifier);
        return apps.empty() ? std::nullopt : std::optional<Pid>(apps.front().processIdentifier());
    }
    // The text typed into an application, from what reached it.
    std::string typedInto(Pid pid) {
        std::string text;
        for (const auto& outcome : desktop.records().inputOutcomes) {
            // A press and its release are separate events, so taking key-downs alone keeps a
            // release from adding its characters again.
            if (outcome.pid == pid && outcome.event.type() == events::EventType::keyDown) {
                text += outcome.event.characters();
            }
        }
        return text;
    }

    // The desktop comes from the base fixture, so it is built before the runner and destroyed
    // after it; the runner keeps only a reference to it.
    ScriptRunner runner{desktop};
};

TEST_F(ScriptRunnerTest, TheDesktopSessionPlaysOnItsScene) {
    Scene::load(scriptRunnerExample("desktop.json")).applyTo(desktop);
    auto script = InputScript::load(scriptRunnerExample("session.jsonl"));
    // The advances below are written by hand against this length: 1.9 + 2.5 + 4.7 + 4.0 = 13.1
    // seconds, just past the end. A session of another length fails here first.
    EXPECT_EQ(script.duration(), dispatch::seconds(13.0));
    // The process identifiers are taken before the script runs because Mail is gone by its end,
    // and its typed text can then be found only by this number.
    Pid mail = *running("com.apple.mail");
    Pid terminal = *running("com.apple.Terminal");

    // Starts with a text the runner does not report, so an empty value later proves that the
    // callback came and brought no error. The callback writes to this local by reference, so the
    // script must be over before the test body returns.
    std::optional<std::string> finishedWith = "not finished";
    runner.start(script, [&](const std::optional<std::string>& error) { finishedWith = error; });

    advance(1.9);  // Command-Tab, twice, and released: no switcher runs here, so Safari hears it all
    EXPECT_EQ(workspace::frontmostApplication()->bundleIdentifier(), "com.apple.Safari");
    // A modifier whose release was lost would still show here and would colour the keys that
    // follow.
    EXPECT_EQ(events::currentModifierFlags(), 0u);

    advance(2.5);  // the new Safari window has its title; Control-Right is on its way
    auto releaseNotes = desktop.window(desktop.windowLabelled("safari-new"));
    EXPECT_EQ(releaseNotes->title, "Release Notes – Velmar");
    EXPECT_EQ(desktop.currentSpace(), 2u);  // the switch takes 0.25 s in this scene

    advance(4.7);  // after the permission was taken away
    EXPECT_FALSE(ax::isProcessTrusted());
    // Without the permission the query fails as a whole with apiDisabled, even though application
    // 412 is still there and has its windows counted at the end.
    EXPECT_EQ(ax::copyAttributeValue(ax::createApplication(412), "AXWindows").error, ax::Error::apiDisabled);

    advance(4.0);
    EXPECT_EQ(finishedWith, std::nullopt);
    EXPECT_TRUE(runner.isFinished());
    EXPECT_EQ(runner.stepsRun(), script.steps.size());

    EXPECT_TRUE(ax::isProcessTrusted());
    EXPECT_EQ(desktop.currentSpace(), 1u);
    EXPECT_FALSE(running("com.apple.mail"));
    EXPECT_EQ(workspace::frontmostApplication()->localizedName(), "Calculator");
    EXPECT_EQ(typedInto(mail), "Thanks, see the attached numbers.");
    // The Return key arrives as a carriage return, not as a newline.
    EXPECT_EQ(typedInto(terminal), "make test\r");
    EXPECT_EQ(typedInto(*running("com.apple.calculator")), "12*7=");
    EXPECT_EQ(desktop.application(412)->windows.size(), 4u);
}

TEST_F(ScriptRunnerTest, TheTwoDisplaySessionPlaysOnItsScene) {
    Scene::load(scriptRunnerExample("two-displays.json")).applyTo(desktop);
    auto script = InputScript::load(scriptRunnerExample("two-displays-session.jsonl"));
    std::optional<std::string> finishedWith = "not finished";
    runner.start(script, [&](const std::optional<std::string>& error) { finishedWith = error; });
    // Moves time by exactly the script's length, with no slack, so the end must be reported at
    // that moment and not later.
    advance(dispatch::toSeconds(script.duration()));

    EXPECT_EQ(finishedWith, std::nullopt);
    // Each display has a current space of its own, so the two are asked for by display name.
    EXPECT_EQ(desktop.currentSpace("DELL U2720Q"), 7u);
    EXPECT_EQ(desktop.currentSpace("Built-in Retina Display"), 1u);
    EXPECT_EQ(workspace::frontmostApplication()->bundleIdentifier(), "com.apple.Music");
    EXPECT_FALSE(workspace::runningApplications("com.apple.Music").front().isHidden());
    Pid slack = *running("com.tinyspeck.slackmacgap");
    EXPECT_EQ(desktop.application(slack)->windows.size(), 2u);
    EXPECT_EQ(desktop.window(desktop.windowLabelled("slack-huddle"))->spaces, (std::vector<SpaceID>{2}));
    // A label that names no window is reported by an exception, so this states that finder-copy
    // names none once the script has ended.
    EXPECT_THROW(desktop.windowLabelled("finder-copy"), std::invalid_argument);
}

TEST_F(ScriptRunnerTest, AStepThatCannotBeDoneStopsTheScriptNamingItsLine) {
    launchApp("Safari", {"Docs"});
    auto script = InputScript::parse(
        "{\"wait\": 1}\n{\"quit\": \"Safari\"}\n{\"quit\": \"Safari\"}\n{\"wait\": 1}\n", "stop.jsonl");
    std::optional<std::string> finishedWith;
    runner.start(script, [&](const std::optional<std::string>& error) { finishedWith = error; });
    advance(5);
    EXPECT_EQ(finishedWith, "stop.jsonl:3: no running application is named \"Safari\"");
    EXPECT_EQ(runner.error(), finishedWith);
    EXPECT_EQ(runner.stepsRun(), 2u);
}

TEST_F(ScriptRunnerTest, StepsRunWhenTheirTimeComesAndCancellingStopsThem) {
    auto app = launchApp("Safari", {"Docs"});
    // Each step finds its window by the title the step before gave it, so a skipped or reordered
    // step would leave the later ones without a match. The titles are due at 0, 1.5 and 3 seconds.
    auto script = InputScript::parse(R"({"retitleWindow": {"app": "Safari", "title": "Docs"}, "title": "One"}
{"wait": 1.5}
{"retitleWindow": {"app": "Safari", "title": "One"}, "title": "Two"}
{"wait": 1.5}
{"retitleWindow": {"app": "Safari", "title": "Two"}, "title": "Three"}
)");
    runner.start(script);
    settle();
    EXPECT_EQ(desktop.window(app.windows[0])->title, "One");
    advance(1.4);
    EXPECT_EQ(desktop.window(app.windows[0])->title, "One");
    // 1.4 + 0.1 reaches the 1.5 seconds of the first wait; the check just before shows that the
    // step did not run early.
    advance(0.1);
    EXPECT_EQ(desktop.window(app.windows[0])->title, "Two");
    runner.cancel();
    // Goes well past the 3 seconds at which the title would have become "Three". A cancelled
    // script does not count as finished, as the last check shows.
    advance(5);
    EXPECT_EQ(desktop.window(app.windows[0])->title, "Two");
    EXPECT_FALSE(runner.isFinished());
}

}  // namespace
}  // namespace platform::headless
