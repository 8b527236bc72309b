#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "Application/Util/MakeLogger.h"
#include "Main/InstanceLock.h"

namespace platform::x11ui {
class X11WindowPresenter;
}

namespace velmar {

// Velmar on the person's own X11 session (`Velmar --platform=x11`, or VELMAR_PLATFORM=x11): the
// composed program over the X11 desktop, on the real main run loop, until it quits, the process is
// asked to end (SIGINT, SIGTERM), or the connection to the X server is lost.
//
// Before any setting is stored it checks that it can run at all: a display is named (DISPLAY or
// --display), the X server accepts the connection and an EWMH window manager runs on it; each
// problem is one message and a non-zero exit. It runs once per user: a second start while one
// runs says so at once, before it reads any setting or waits for a window manager, and exits
// with 1. The Command key of the hotkeys is the setting
// "x11.commandKey" ("super", the default, or "alt"), read from the user's settings.
class LiveRun {
public:
    struct Options {
        // The user's own (see standardLogFile) when none is named; empty when that one cannot be
        // kept: the lines then go to the system log only.
        std::filesystem::path log;
        std::string display;  // the environment's DISPLAY when empty
    };

    // The command line of a run on X11 (--platform, --display, --log); prints the usage and exits
    // for --help (0) or a mistake (2).
    static Options parseCommandLine(int argc, char** argv);
    static const char* usageText();

    explicit LiveRun(Options options) : options_(std::move(options)) {}

    // Runs the program; returns the exit status: 0 when it quit or was asked to end, 1 when it
    // could not start (the message is in `error()`), lost the X server (reported as it happened)
    // or could not store the settings it changed (the message is in `error()`). A log that loses
    // lines is said on standard error once.
    int run();

    const std::optional<std::string>& error() const { return error_; }

private:
    std::optional<std::string> connect();

    Options options_;
    std::optional<std::string> error_;
    std::optional<InstanceLock> instanceLock_;
    // Shows the program's windows, its status item in the tray, and hands their input back.
    std::shared_ptr<platform::x11ui::X11WindowPresenter> presenter_;
};

}  // namespace velmar
