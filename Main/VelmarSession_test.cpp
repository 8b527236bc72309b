// The whole program composed exactly as the Velmar executable composes it, on a scene, driven by a
// session script: the windows raised and their order, the desktop space switched to, the analytics
// events the services keep (names and attributes), and nothing written outside the test's home.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Application/About/LibrariesViewController.h"
#include "Application/Util/PlatformWrappers.h"
#include "Frameworks/Lorvex/LorvexService.h"
#include "Frameworks/UpdateKit/UpdateKit.h"
#include "Frameworks/UsageAnalyticsClient/UsageAnalyticsManager.h"
#include "Main/ProcessEntry.h"
#include "Main/Session.h"
#include "Platform/Accessibility/Names.h"
#include "Platform/Foundation/PreferencesStore.h"
#include "Platform/Headless/HeadlessDesktop.h"
#include "Platform/UI/Windows/Alert.h"
#include "Platform/UI/Windows/Application.h"
#include "Platform/UI/Windows/Window.h"
#include "Support/Base/Testing/TemporaryFolder.h"

// Fontconfig keeps its font caches until the process ends (see Platform/Render/TextPainter.cpp); a
// leak checker is told so, and only that.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}

namespace velmar {
namespace {

namespace fs = std::filesystem;
using base::testing::TemporaryFolder;
using base::testing::writeFile;
using platform::headless::HeadlessDesktop;

// Scenes and scripts come from the source tree through a path fixed at build time, so a test finds
// them whatever the working directory is.
fs::path example(const char* name) {
    return fs::path(VELMAR_SOURCE_DIR) / "examples" / name;
}

// The part of a kept analytics line that the tests compare. The defaulted equality lets whole
// vectors go into EXPECT_EQ, so names, attributes and order must all match.
struct KeptEvent {
    std::string name;
    std::map<std::string, std::string> properties;
    bool operator==(const KeptEvent&) const = default;
};

// GoogleTest finds this through argument-dependent lookup, so it has to stay in the namespace of
// KeptEvent; otherwise a failed comparison would print raw bytes.
void PrintTo(const KeptEvent& event, std::ostream* os) {
    *os << event.name << " {";
    for (const auto& [key, value] : event.properties) {
        *os << key << "=" << value << " ";
    }
    *os << "}";
}

// Expects one JSON object per line and keeps the order. A line of another kind, or with no kind,
// is skipped. Text that is not JSON, or an attribute that is not a string, throws and so fails the
// test.
std::vector<KeptEvent> keptEvents(const std::vector<std::string>& lines) {
    std::vector<KeptEvent> events;
    for (const auto& line : lines) {
        auto json = nlohmann::json::parse(line);
        if (json["kind"] == "event") {
            events.push_back({json["name"].get<std::string>(),
                              json["properties"].get<std::map<std::string, std::string>>()});
        }
    }
    return events;
}

// The error_code overload turns a missing file into nullopt instead of an exception. Two nullopts
// compare equal, so a before-and-after comparison passes for a file that never existed and fails
// for one created in between.
std::optional<fs::file_time_type> modified(const fs::path& path) {
    std::error_code error;
    auto time = fs::last_write_time(path, error);
    return error ? std::nullopt : std::optional(time);
}

// Gives each test its own home folder and resets the process-wide services, since tests may share
// one process. A test calls runSession once, then examines session_, the desktop's records and the
// kept lines.
class VelmarSessionTest : public ::testing::Test {
protected:
    VelmarSessionTest() : standardLogBefore_(modified("/tmp/Velmar.log")) {
        for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "TMPDIR"}) {
            // The value is copied at once because a later setenv may invalidate the pointer. An
            // unset variable is kept as nullopt, apart from one set to an empty string. All four
            // are saved although two are set here, so changes made to the others during a run are
            // undone too.
            const char* value = std::getenv(name);
            saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
        }
        ::setenv("HOME", home().c_str(), 1);
        ::setenv("TMPDIR", home().c_str(), 1);
        // These objects are shared by the whole process, so without the resets the raises, alerts
        // and terminations of an earlier test would be counted in this one.
        HeadlessDesktop::shared().reset();
        platform::ui::Application::reset();
        platform::ui::Alert::resetAnswers();
        // Keeps the service inside the temporary folder until runSession gives it the standard
        // options.
        usageanalytics::UsageAnalyticsManager::shared().resetForTesting({home() / "unused", 1024 * 1024});
    }
    ~VelmarSessionTest() override {
        // A variable that was unset before is removed again, not left empty, because programs can
        // tell the two apart.
        for (const auto& [name, value] : saved_) {
            if (value) {
                ::setenv(name.c_str(), value->c_str(), 1);
            } else {
                ::unsetenv(name.c_str());
            }
        }
    }

    const fs::path& home() const { return temporary_.path(); }

    // Runs a session as the executable does: prepare, compose, run, play.
    int runSession(const fs::path& script,
                   const fs::path& scene = example("velmar.json"),
                   bool firstLaunch = false) {
        Session::Options options;
        options.scene = scene;
        options.firstLaunch = firstLaunch;
        options.script = script;
        // The log and the pictures are placed beside the session's home, not in it, so a log
        // appearing inside that home shows that the named path was not used.
        options.home = home() / "session";
        options.log = home() / "Velmar.log";
        options.pictures = home() / "pictures";
        session_ = std::make_unique<Session>(options);
        auto problem = session_->prepare();
        // The message is evaluated only when the expectation fails, so the optional is
        // dereferenced only when it holds a problem. The -1 returned below then stops the caller
        // at its ASSERT_EQ.
        EXPECT_FALSE(problem) << *problem;
        if (problem) {
            return -1;
        }
        // The services keep their lines in the session's home, as they would in the executable.
        usageanalytics::UsageAnalyticsManager::shared().resetForTesting(
            usageanalytics::UsageAnalyticsManager::Options::standard());
        lorvex::LorvexService::shared().resetForTesting(lorvex::LorvexService::Options::standard());
        updatekit::UpdateKit::shared().resetForTesting(updatekit::UpdateKit::Options::standard());
        auto application = platform::ui::Application::shared();
        delegate_ = composeProgram(session_->applicationSettings());
        // As in the executable, the delegate (and all it composed) lives until the process ends.
        static auto* processLifetime = new std::vector<std::shared_ptr<AppDelegate>>();
        // The vector is allocated once and never deleted, so delegates of earlier tests stay alive
        // while later ones run. The static pointer keeps it reachable, so a leak checker does not
        // report it.
        processLifetime->push_back(delegate_);
        // This returns before the script starts; play() then drives the composed program through
        // the delegate.
        application->run();
        int status = session_->play(*delegate_);
        EXPECT_EQ(status, 0) << session_->error().value_or("");
        return status;
    }

    // The windows raised through accessibility, by label, in order.
    std::vector<std::string> raisedWindows() const {
        auto& desktop = HeadlessDesktop::shared();
        // Keyed by window number because a recorded action holds an accessibility element, from
        // which a number can be had but not a label.
        std::map<platform::WindowNumber, std::string> labels;
        for (const char* label :
             {"safari-docs", "safari-news", "mail-inbox", "notes-ideas", "terminal-build"}) {
            labels[desktop.windowLabelled(label)] = label;
        }
        std::vector<std::string> raised;
        for (const auto& action : desktop.records().performedActions) {
            if (action.action == platform::ax::action::raise) {
                std::uint32_t number = 0;
                AXUIElementGetWindow(&action.element, &number);
                // A raised window without a known label is still listed, for example as "window
                // 17", so an unexpected raise changes the count and shows up in the failure
                // message.
                raised.push_back(labels.count(number) ? labels[number] : "window " + std::to_string(number));
            }
        }
        return raised;
    }

    void expectNothingWrittenOutsideHome() {
        auto inside = [&](const std::optional<fs::path>& path) {
            // A search backwards from position 0 can match only at the start, so this is a prefix
            // test. A path that is not set counts as outside.
            return path && path->string().rfind(home().string(), 0) == 0;
        };
        EXPECT_TRUE(inside(platform::PreferencesStore::shared().folder()));
        EXPECT_TRUE(inside(usageanalytics::UsageAnalyticsManager::shared().keptFile()));
        EXPECT_TRUE(inside(lorvex::LorvexService::shared().keptFile()));
        EXPECT_TRUE(inside(updatekit::UpdateKit::shared().keptFile()));
        // Compared with the time taken in the constructor, before the session ran, so this fails
        // if the file was created, changed or removed meanwhile.
        EXPECT_EQ(modified("/tmp/Velmar.log"), standardLogBefore_) << "the standard log file was written";
        // file_size throws for a missing file, so the log has to exist as well as hold something.
        EXPECT_GT(fs::file_size(home() / "Velmar.log"), 0u);
        EXPECT_FALSE(fs::exists(home() / "session" / "Velmar.log")) << "the log named is the only one";
    }

    std::unique_ptr<Session> session_;
    std::shared_ptr<AppDelegate> delegate_;

private:
    TemporaryFolder temporary_;
    // Empty when the standard log did not exist as the test began.
    std::optional<fs::file_time_type> standardLogBefore_;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(VelmarSessionTest, TheBundledSessionRaisesTheRightWindowsSendsItsEventsAndQuits) {
    ASSERT_EQ(runSession(example("velmar-session.jsonl")), 0);

    // Two taps of Tab raise the third most recent window; the panel's "build" and Return raise the
    // terminal on the other desktop space; after the permission came back, one tap raises the
    // window used before the terminal.
    auto raised = raisedWindows();
    // Asserted, not expected, because the lines below index up to the third element.
    ASSERT_EQ(raised.size(), 3u) << ::testing::PrintToString(raised);
    EXPECT_EQ(raised[1], "terminal-build");
    // The order is W, terminal-build, W: once W and then the terminal have been raised, W is the
    // window used just before the terminal, and a single tap goes back to it.
    EXPECT_EQ(raised[2], raised[0]);
    EXPECT_NE(raised[0], "terminal-build");

    EXPECT_TRUE(session_->quitByVelmar());
    EXPECT_EQ(platform::ui::Application::shared()->terminationCount(), 1);
    EXPECT_EQ(session_->picturesWritten().size(), 4u);
    for (const auto& picture : session_->picturesWritten()) {
        // A rough check that something was drawn; the pixels are not compared.
        EXPECT_GT(fs::file_size(picture), 1000u) << picture;
    }

    const std::map<std::string, std::string> channel{{"distribution", "ostrel"}};
    // Adds the distribution attribute shared by all events, so {source: recovery} becomes
    // {distribution: ostrel, source: recovery}. insert leaves existing keys alone, so an attribute
    // given by the caller would win.
    auto with = [&](std::map<std::string, std::string> attributes) {
        attributes.insert(channel.begin(), channel.end());
        return attributes;
    };
    // The three open_item_window entries pair with the three raises above: the first and third
    // come from cycling, the second from the panel.
    const std::vector<KeptEvent> expected{
        {"application_started", channel},
        {"open_item_window",
         with({{"control", "keyboard_release"}, {"is_from_search", "false"}, {"source", "cycle_next"}})},
        {"open_item_window",
         with({{"control", "keyboard_enter"}, {"is_from_search", "true"}, {"source", "panel"}})},
        {"accessibility_api_disabled", channel},
        {"accessibility_api_enabled", with({{"source", "recovery"}})},
        {"open_item_window",
         with({{"control", "keyboard_release"}, {"is_from_search", "false"}, {"source", "cycle_next"}})},
        {"open_quit_dialog", channel},
        {"quit_dialog_just_quit", channel},
    };
    EXPECT_EQ(keptEvents(usageanalytics::UsageAnalyticsManager::shared().keptLines()), expected);
    // Both services must have kept the same list, so an event sent to just one of them fails here.
    EXPECT_EQ(keptEvents(lorvex::LorvexService::shared().keptLines()), expected);
    expectNothingWrittenOutsideHome();
}

TEST_F(VelmarSessionTest, ThePanelRaisesAWindowOnAnotherSpace) {
    // The terminal is moved to space 2 before the panel opens, so choosing it has to cross spaces.
    // The script binds the panel's hotkey itself before tapping it.
    writeFile(home() / "panel.jsonl", R"({"wait": 0.5}
{"moveWindowToSpace": "terminal-build", "space": 2}
{"bindHotkey": {"action": "switcherPanel", "key": "space", "modifiers": ["command", "option"]}}
{"tap": "space", "modifiers": ["command", "option"]}
{"wait": 0.3}
{"type": "zsh"}
{"wait": 0.3}
{"tap": "return"}
{"wait": 1.0}
)");
    ASSERT_EQ(runSession(home() / "panel.jsonl"), 0);
    auto& desktop = HeadlessDesktop::shared();
    // Matches the whole list, so a second raise, even of the same window, fails.
    EXPECT_THAT(raisedWindows(), ::testing::ElementsAre("terminal-build"));
    // Its application is brought to the front with it.
    ASSERT_FALSE(desktop.records().frontProcessCalls.empty());
    // The number has to agree with the process id that the example scene gives the terminal's
    // application.
    EXPECT_EQ(desktop.records().frontProcessCalls.back().pid, 455);
    // Nothing in this script asks to quit, so the session ends by running out of lines.
    EXPECT_FALSE(session_->quitByVelmar());
    expectNothingWrittenOutsideHome();
}

TEST_F(VelmarSessionTest, UpdatesAreCheckedAndFeedbackThenQuitEndsTheProcessWhenTheFeedbackIsSent) {
    writeFile(home() / "feedback.jsonl", R"({"wait": 0.5}
{"clickStatusItem": true}
{"chooseMenuItem": "Check for Updates…"}
{"wait": 0.5}
{"clickStatusItem": true}
{"chooseMenuItem": "Quit Velmar"}
{"wait": 0.5}
{"clickButton": "Give Feedback, Then Quit"}
{"wait": 0.5}
{"picture": "feedback"}
{"clickButton": "Send"}
{"wait": 0.5}
)");
    ASSERT_EQ(runSession(home() / "feedback.jsonl"), 0);
    const auto& alerts = platform::ui::Alert::presented();
    // One alert, from the update check; the quit dialog and the feedback window are not counted
    // among the alerts.
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].messageText, "Velmar is up to date");
    ASSERT_EQ(session_->picturesWritten().size(), 1u);
    EXPECT_TRUE(session_->quitByVelmar())
        << "the quit dialog ends the process once the feedback window is done";
    EXPECT_EQ(platform::ui::Application::shared()->terminationCount(), 1);
    auto events = keptEvents(usageanalytics::UsageAnalyticsManager::shared().keptLines());
    // Guards the subtraction below, which would wrap around on an unsigned size smaller than 2.
    // Just the last two events are compared, so earlier ones may change freely.
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(events[events.size() - 2].name, "open_quit_dialog");
    EXPECT_EQ(events.back().name, "quit_dialog_feedback_then_quit");
    auto kept = updatekit::UpdateKit::shared().keptLines();
    ASSERT_FALSE(kept.empty());
    // Reads the last line alone, so whatever the update check kept before the feedback does not
    // matter.
    EXPECT_EQ(nlohmann::json::parse(kept.back())["kind"], "feedback");
    expectNothingWrittenOutsideHome();
}

TEST_F(VelmarSessionTest, TheFirstLaunchRunsThroughTheOnboardingAndTheWholeTutorial) {
    ASSERT_EQ(runSession(example("first-launch-session.jsonl"), example("first-launch.json"), true), 0);
    auto& desktop = HeadlessDesktop::shared();
    ASSERT_EQ(desktop.records().openedURLs.size(), 1u);
    EXPECT_EQ(desktop.records().openedURLs[0],
              "x-apple.systempreferences:com.apple.preference.security?Privacy_Accessibility");
    // Releasing Command on the window the lesson named switched to it.
    EXPECT_EQ(raisedWindows().size(), 1u) << ::testing::PrintToString(raisedWindows());
    EXPECT_FALSE(session_->quitByVelmar());
    EXPECT_EQ(session_->picturesWritten().size(), 4u);
    for (const auto& picture : session_->picturesWritten()) {
        EXPECT_GT(fs::file_size(picture), 1000u) << picture;
    }
    std::vector<std::string> names;
    for (const auto& event : keptEvents(usageanalytics::UsageAnalyticsManager::shared().keptLines())) {
        names.push_back(event.name);
    }
    // Attributes are left out, but the sequence must be complete: one extra, missing or swapped
    // event fails. The one open_item_window matches the one raise counted above.
    EXPECT_THAT(names,
                ::testing::ElementsAre("application_started", "onboarding_started",
                                       "start_tutorial_stage_hold_modifier_key_lesson",
                                       "onboarding_preferences_set", "start_tutorial_stage_tap_tab_lesson",
                                       "start_tutorial_stage_release_modifier_key_lesson", "open_item_window",
                                       "start_tutorial_stage_end", "install_choice_start_at_login"))
        << ::testing::PrintToString(names);
    // Every window Velmar showed is closed but the status item's; the application goes on.
    for (const auto& window : platform::ui::Application::shared()->orderedWindows()) {
        // A window counts as showing when it is visible and not fully transparent, so one faded
        // out to alpha 0 passes. Windows with other titles, such as the status item's, are not
        // judged here.
        EXPECT_FALSE(window->isVisible() && window->alphaValue() > 0 &&
                     window->title() == "Tutorial complete!");
    }
    expectNothingWrittenOutsideHome();
}

TEST_F(VelmarSessionTest,
       TheAboutWindowListsTheLibrariesTheProgramShipsWithAndTheReporterSendsNothingUnchosen) {
    // Report is clicked without choosing a window first, which is the case the last expectation is
    // about.
    writeFile(home() / "about.jsonl", R"({"wait": 0.5}
{"clickStatusItem": true}
{"chooseMenuItem": "About Velmar"}
{"wait": 0.2}
{"picture": "about"}
{"clickButton": "Libraries"}
{"wait": 0.2}
{"clickStatusItem": true}
{"chooseMenuItem": "Report a Window That Should Not Be Listed…"}
{"wait": 0.2}
{"clickButton": "Report"}
{"wait": 0.5}
)");
    ASSERT_EQ(runSession(home() / "about.jsonl"), 0);
    EXPECT_EQ(session_->picturesWritten().size(), 1u);
    std::string libraries;
    for (const auto& window : platform::ui::Application::shared()->windows()) {
        if (window->title() == "Libraries") {
            // A cast to a reference throws if the controller is of another type, which fails the
            // test. If no such window exists the text stays empty and each library below is
            // reported as not found.
            libraries = dynamic_cast<LibrariesViewController&>(*window->contentViewController())
                            .librariesTextView->string();
        }
    }
    for (const char* library :
         {"spdlog - https://", "{fmt} - https://", "JSON for Modern C++", "SQLite - https://",
          "ICU - https://", "cairo - https://", "libpng - http://", "Pango - https://", "GLib - https://",
          "HarfBuzz - https://", "Fontconfig - https://", "FreeType - https://", "XCB - https://"}) {
        EXPECT_NE(libraries.find(library), std::string::npos) << library;
    }
    EXPECT_NE(libraries.find("Copyright"), std::string::npos) << "with their licences";
    // The constructor cleared the alerts, so any found here would come from this session.
    EXPECT_TRUE(platform::ui::Alert::presented().empty()) << "no window chosen: no report, no thanks";
}

}  // namespace
}  // namespace velmar
