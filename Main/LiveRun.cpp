#include "Main/LiveRun.h"

#include <signal.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include "Application/AppDelegate.h"
#include "Frameworks/UsageAnalyticsClient/EventStore.h"
#include "Main/LogPlace.h"
#include "Main/ProcessEntry.h"
#include "Main/ProgramBundle.h"
#include "Platform/Backend/DesktopBackend.h"
#include "Platform/Foundation/PreferencesStore.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Platform/Headless/HeadlessDesktop.h"
#include "Platform/Render/PNG.h"
#include "Platform/Render/TextPainter.h"
#include "Platform/UI/Windows/Application.h"
#include "Platform/UI/Windows/WindowPresenter.h"
#include "Platform/X11UI/X11StatusTray.h"
#include "Platform/X11UI/X11WindowPresenter.h"
#include "Support/Dispatch/Queue.h"
#include "Support/Dispatch/RunLoop.h"
#include "Support/Logging/DestinationLogger.h"
#include "Support/Logging/FileDestination.h"
#include "Support/Logging/Logger.h"

namespace velmar {
namespace {

[[noreturn]] void liveRunUsage(const std::string& problem) {
    std::fprintf(stderr, "Velmar: %s\n%s", problem.c_str(), LiveRun::usageText());
    std::exit(2);
}

std::atomic<bool> gLost{false};

}  // namespace

const char* LiveRun::usageText() {
    return "usage: Velmar --platform=x11 [--display DISPLAY] [--log FILE]\n"
           "\n"
           "Runs Velmar, the keyboard window switcher, on your X11 session: it follows the windows of\n"
           "the X server's window manager (EWMH) and takes its hotkeys from every application. Wayland\n"
           "sessions are not supported. It runs until it quits or is ended (Control-C, SIGTERM).\n"
           "\n"
           "  --platform=x11    run on the X11 session (or set VELMAR_PLATFORM=x11)\n"
           "  --display NAME    the X display (default: the environment's DISPLAY)\n"
           "  --log FILE        the log file (default: $XDG_STATE_HOME/velmar/Velmar.log, or\n"
           "                    ~/.local/state/velmar/Velmar.log, left out with a word when it\n"
           "                    cannot be kept; its level is the setting \"log.level\")\n"
           "  --help            this text\n"
           "\n"
           "The hotkeys' Command key is the Super (logo) key; the setting \"x11.commandKey\" set to\n"
           "\"alt\" makes it Alt.\n"
           "\n"
           "One Velmar runs per user: a second start while one runs says so and exits with 1.\n"
           "\n"
           "Exit status: 0 when Velmar quit or was ended, 1 when it could not start on the display,\n"
           "another Velmar runs, it lost the X server or settings it changed could not be stored, 2\n"
           "for a mistake on the command line (a --log file that cannot be kept is one).\n";
}

LiveRun::Options LiveRun::parseCommandLine(int argc, char** argv) {
    Options options;
    std::vector<std::string> args(argv + 1, argv + argc);
    for (std::size_t i = 0; i < args.size(); ++i) {
        auto value = [&]() -> std::string {
            if (i + 1 >= args.size() || args[i + 1].empty() || args[i + 1].rfind("--", 0) == 0) {
                liveRunUsage(args[i] + " needs a value");
            }
            return args[++i];
        };
        if (args[i] == "--help" || args[i] == "-h") {
            std::fputs(usageText(), stdout);
            std::exit(0);
        } else if (args[i].rfind("--platform=", 0) == 0) {
            // chosen already
        } else if (args[i] == "--platform") {
            value();
        } else if (args[i] == "--display") {
            options.display = value();
        } else if (args[i] == "--log") {
            options.log = value();
            // Said now, as any other mistake: a log that cannot be kept would be lost silently.
            if (auto problem = logging::FileDestination::problemWithPath(options.log.string())) {
                liveRunUsage("--log " + options.log.string() + ": " + *problem);
            }
        } else {
            liveRunUsage("unknown option " + args[i] + " for a run on X11");
        }
    }
    LogSurroundings around;
    for (const auto& folder :
         {platform::PreferencesStore::standardFolder(), usageanalytics::EventStore::standardFolder()}) {
        if (folder) {
            around.keptFolders.push_back(folder->parent_path());
        }
    }
    if (!options.log.empty()) {
        if (auto problem = problemWithLogPlace(options.log, around)) {
            liveRunUsage("--log " + options.log.string() + ": " + *problem);
        }
        return options;
    }
    // A log the person did not name must not cost them the switcher. It may lie beside Velmar's
    // own files (a state folder that is also the settings folder); where it cannot be kept, or
    // would write over one of them, the run goes on without it and says so once. The lines still
    // reach the system log.
    std::optional<std::string> problem;
    auto standard = standardLogFile();
    if (!standard) {
        problem = "there is no home folder to keep it in";
    } else if (auto unusable = logging::FileDestination::problemWithPath(standard->string())) {
        problem = standard->string() + ": " + *unusable;
    } else if (auto overwriting =
                   problemWithLogPlace(*standard, {filesKeptBeside(*standard, around.keptFolders), {}})) {
        problem = standard->string() + ": " + *overwriting;
    }
    if (problem) {
        std::fprintf(
            stderr,
            "Velmar: no log file, its lines go to the system log only (name one with --log FILE): %s\n",
            problem->c_str());
    } else {
        options.log = *standard;
    }
    return options;
}

std::optional<std::string> LiveRun::connect() {
    const char* environment = std::getenv("DISPLAY");
    if (options_.display.empty() && (environment == nullptr || *environment == '\0')) {
        return std::string("no X display: DISPLAY is not set (Velmar runs on an X11 session)");
    }
    // One Velmar per user's settings: a second would write its settings over the first's and take
    // the same keys. Taken before the settings are read: a Velmar that read them while another ran,
    // then waited for a window manager while the other saved and ended, would go on with a stale
    // copy and write it back. The lock is the kernel's, so it goes with the process however that
    // ends; a display that cannot be used leaves only its file behind.
    std::string problem;
    if (auto lockFile = InstanceLock::standardFile()) {
        instanceLock_ = InstanceLock::acquire(*lockFile, problem);
        if (!instanceLock_) {
            return problem;
        }
    }
    // The user's settings are only read here: no setting is stored before the desktop is there.
    platform::UserDefaults::setStandardSuiteName(programBundleIdentifier);
    auto commandKey = platform::backend::CommandKey::super;
    if (auto value = platform::UserDefaults::standard().objectForKey(platform::backend::commandKeySetting)) {
        const std::string* name = value->asText();
        auto chosen = name ? platform::backend::commandKeyNamed(*name) : std::nullopt;
        if (!chosen) {
            return std::string("the setting \"") + platform::backend::commandKeySetting +
                   "\" must be \"super\" or \"alt\"";
        }
        commandKey = *chosen;
    }
    platform::backend::StartOptions start;
    start.display = options_.display;
    start.commandKey = commandKey;
    start.onConnectionLost = [](const std::string& message) {
        // Reported once (the desktop calls this once); the main run loop then ends.
        gLost = true;
        std::fprintf(stderr, "Velmar: %s\n", message.c_str());
        dispatch::RunLoop::main().stop();
    };
    problem = platform::backend::start(platform::backend::Kind::x11, std::move(start));
    if (!problem.empty()) {
        return problem;
    }
    // The model's records of what the program did serve tests; kept here, they would grow with
    // every key and every switch for as long as Velmar runs.
    platform::headless::HeadlessDesktop::shared().keepRecords(false);
    // The program's own windows on the same display.
    platform::x11ui::PresenterOptions shown;
    shown.display = options_.display;
    shown.commandKey = commandKey;
    // Into the program's log once it has one; a lost connection is the desktop's to report.
    shown.log = [](const std::string&) {};
    presenter_ = platform::x11ui::X11WindowPresenter::connect(shown, problem);
    if (!presenter_) {
        platform::backend::stop();
        return problem;
    }
    return std::nullopt;
}

int LiveRun::run() {
    // SIGINT and SIGTERM end the program through its own quitting, on the main thread; every
    // thread started from here on keeps them blocked.
    sigset_t endSignals;
    sigemptyset(&endSignals);
    sigaddset(&endSignals, SIGINT);
    sigaddset(&endSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &endSignals, nullptr);

    if (auto problem = connect()) {
        error_ = problem;
        return 1;
    }
    // The program's name, version, icon and pages come from its resources folder, which is its
    // bundle: nothing is laid out in the person's home. Without them Velmar still switches windows;
    // only the About window and the pages are left without their contents.
    if (auto resources = programResources()) {
        if (auto problem = useProgramBundle(*resources, std::nullopt)) {
            std::fprintf(stderr, "Velmar: %s\n", problem->c_str());
        }
    } else {
        std::fprintf(stderr,
                     "Velmar: its resources are missing (no share/velmar beside the executable's folder): "
                     "the About window and the pages have no contents\n");
    }
    // Images of the applications and the program's windows are read either way.
    platform::render::registerImageDecoders();
    ApplicationAssembly::Settings settings;
    settings.logFilePath = options_.log.string();  // empty: the system log only
    auto application = platform::ui::Application::shared();
    auto delegate = composeProgram(settings);

    std::thread([endSignals] {
        int received = 0;
        if (sigwait(&endSignals, &received) == 0) {
            dispatch::Queue::main()->async([] { platform::ui::Application::shared()->terminate(); });
        }
    }).detach();

    platform::backend::realDesktop()->startEventThread();
    platform::ui::setWindowPresenter(presenter_);
    presenter_->startEventThread();
    // The status item is made when launching finishes, at the start of the run.
    auto tray = platform::x11ui::X11StatusTray::make(presenter_);
    dispatch::Queue::main()->async([tray, presenter = presenter_, delegate] {
        auto log = delegate->assembler().resolver().resolve<logging::Logger>();
        presenter->setLog([log](const std::string& message) { log->warning(message, "X11 display"); });
        // A log that loses lines (a full disk, a file size limit) is said once.
        if (auto logger = std::dynamic_pointer_cast<logging::DestinationLogger>(log)) {
            for (const auto& destination : logger->destinations()) {
                if (auto file = std::dynamic_pointer_cast<logging::FileDestination>(destination)) {
                    file->onFirstLoss([path = file->path()](const std::string& why) {
                        std::fprintf(stderr, "Velmar: lines of the log %s were lost: %s\n", path.c_str(),
                                     why.c_str());
                    });
                }
            }
        }
        tray->dock();
    });
    // The first text drawn waits for the font configuration and the fonts' files to be read: done
    // now, as Velmar starts, and not when the switcher first shows and the release of its keys
    // waits behind it. The sizes are the switcher's: its search field, the rows' two lines, the
    // preview's title and the empty preview's note.
    dispatch::Queue::main()->async([presenter = presenter_] {
        platform::render::TextPainter::prepare(1, {12, 13, 15, 17, 18, 20});
        // The switcher covers the monitor under the pointer: its picture is made now too.
        presenter->preparePicture();
    });
    application->run();
    platform::ui::setWindowPresenter(nullptr);
    // A lost connection has been reported already.
    if (gLost) {
        return 1;
    }
    // Changes that were not stored are lost with the process: no success for whoever ran it.
    if (auto failures = platform::PreferencesStore::shared().writeFailures(); !failures.empty()) {
        error_ = "Settings could not be saved: " + failures.front().message;
        return 1;
    }
    return 0;
}

}  // namespace velmar
