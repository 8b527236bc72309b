#pragma once

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Application/ApplicationAssembly.h"
#include "Main/InstanceLock.h"
#include "Main/SessionScript.h"
#include "Platform/Foundation/Value.h"
#include "Platform/Headless/Scene.h"
#include "Support/Dispatch/Clock.h"
#include "Support/Dispatch/Deterministic.h"

namespace platform::ui {
class Window;
}

namespace velmar {

class AppDelegate;

// A whole session of Velmar on the headless desktop: a scene, a session script played in virtual
// time, a log, and pictures of what the user sees at the script's "picture" steps.
//
// Everything the session stores (user defaults, login items, what the analytics services and the
// update kit keep) goes to the session's home folder, never to the user's own; the user's defaults
// file, when one is given, is only read. Its accessibility permission comes from the scene; it is
// the first launch only when asked (then the onboarding window opens).
class Session {
public:
    struct Options {
        std::filesystem::path scene;
        std::filesystem::path script;
        std::optional<std::filesystem::path> pictures;
        std::optional<std::filesystem::path> log;       // Velmar.log in the session's home when absent
        std::optional<std::filesystem::path> home;      // a new temporary folder when absent
        std::optional<std::filesystem::path> defaults;  // settings to start from (JSON object)
        bool firstLaunch = false;
        bool quiet = false;
    };

    // The command line; prints the usage and exits for --help (0) or a mistake (2).
    static Options parseCommandLine(int argc, char** argv);
    static const char* usageText();

    explicit Session(Options options);
    ~Session();

    // Reads and checks every input, then sets up the home folder, the main bundle, the settings and
    // the desktop. On a problem returns one message naming the file and what is wrong, before
    // anything is stored.
    std::optional<std::string> prepare();

    ApplicationAssembly::Settings applicationSettings() const;
    const std::filesystem::path& home() const { return home_; }
    // The log file, once prepared.
    const std::filesystem::path& logFile() const { return log_; }

    // Lets launching settle, then plays the script. Returns the exit status: 0 when the script ran
    // (to its end or until Velmar quit), 1 when a step failed or settings the session changed could
    // not be stored (the message is in `error()`). A log that loses lines is said on standard error
    // at once, and in the summary.
    int play(AppDelegate& delegate);
    // What the session did, for the person who ran it.
    std::string summary() const;
    // One line per kind of failure to save settings (part of the summary too).
    std::string settingsProblems() const;

    const std::optional<std::string>& error() const { return error_; }
    bool quiet() const { return options_.quiet; }
    const std::vector<std::filesystem::path>& picturesWritten() const { return pictures_; }
    bool quitByVelmar() const { return quit_; }

    // Lets virtual time pass in frames of a twentieth of a second, as a session's frames would; a
    // time that is not a whole number of frames ends with a shorter one.
    static void pass(dispatch::Duration time);
    static void pass(double seconds) { pass(dispatch::seconds(seconds)); }

private:
    std::optional<std::string> runVelmarStep(AppDelegate& delegate, const SessionStep& step);
    std::optional<std::string> takePicture(AppDelegate& delegate, const SessionStep& step);
    std::optional<std::string> tapTabToTutorialTarget(AppDelegate& delegate, const std::string& where);
    std::shared_ptr<platform::ui::Window> frontWindow() const;

    Options options_;
    std::optional<InstanceLock> instanceLock_;
    std::optional<dispatch::DeterministicScope> deterministic_;
    std::optional<platform::headless::Scene> scene_;
    std::optional<SessionScript> script_;
    platform::Value::Dictionary defaults_;
    std::filesystem::path home_;
    std::filesystem::path log_;
    // Why lines of the log were lost, once some were; set from the thread that lost one.
    struct LogLoss {
        std::mutex mutex;
        std::optional<std::string> why;
    };
    std::shared_ptr<LogLoss> logLoss_ = std::make_shared<LogLoss>();
    std::optional<std::string> error_;
    std::vector<std::filesystem::path> pictures_;
    std::size_t stepsRun_ = 0;
    bool quit_ = false;
    std::optional<std::size_t> quitLine_;
};

}  // namespace velmar
