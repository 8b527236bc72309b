/*
 * Runs the whole program on a scripted desktop, from the command line to the closing summary.
 * Parsing settles the paths and ends the process on a mistake; prepare loads the inputs, takes the
 * home and its lock, and sets up the settings, the bundle and the desktop. The settings for
 * composing the program are taken after that, since they carry the log path chosen there. Play
 * then merges two lists of steps by line number while it advances virtual time. Failures travel as
 * optional strings that end up as the error of the run, and the summary reads the counters and
 * paths gathered on the way.
 */
#include "Main/Session.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>

#include "Application/AppDelegate.h"
#include "Application/StatusMenu.h"
#include "Application/Tutorial/DITutorialStarter.h"
#include "Application/Tutorial/View/Stages/CommandTab/ReleaseModifierKeyViewController.h"
#include "Application/Tutorial/View/Stages/CommandTab/TapTabViewController.h"
#include "Application/Tutorial/View/TutorialViewController.h"
#include "Application/Tutorial/View/TutorialWindowController.h"
#include "Application/Util/DIWindowTrackerStarter.h"
#include "Application/Util/UserDefaultsFirstLaunchTracker.h"
#include "Frameworks/Hotkey/Model/SwitcherActionHotkeyModel.h"
#include "Frameworks/Hotkey/Store/HotkeyStore.h"
#include "Main/LogPlace.h"
#include "Main/MenuPicture.h"
#include "Main/ProgramBundle.h"
#include "Platform/Foundation/AtomicFile.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/JsonNesting.h"
#include "Platform/Foundation/PreferencesStore.h"
#include "Platform/Foundation/SettingsReader.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Platform/Headless/HeadlessDesktop.h"
#include "Platform/Headless/ScriptRunner.h"
#include "Platform/Render/PNG.h"
#include "Platform/Render/WindowRenderer.h"
#include "Platform/UI/Controls/Button.h"
#include "Platform/UI/Controls/Menu.h"
#include "Platform/UI/Controls/MenuItem.h"
#include "Platform/UI/Controls/StatusItem.h"
#include "Platform/UI/Views/View.h"
#include "Platform/UI/Windows/Application.h"
#include "Platform/UI/Windows/Window.h"
#include "Support/Dispatch/Clock.h"
#include "Support/Logging/DestinationLogger.h"
#include "Support/Logging/FileDestination.h"

#ifndef VELMAR_EXAMPLES_DIR
// A relative folder, so without the build's definition the bundled examples are looked for from
// the working directory.
#define VELMAR_EXAMPLES_DIR "examples"
#endif

namespace velmar {

namespace fs = std::filesystem;

namespace {

constexpr const char* bundleIdentifier = programBundleIdentifier;
// The log's name in the session's home, when no other is named.
constexpr const char* sessionLogName = "Velmar.log";

fs::path bundledExample(const char* name) {
    return (fs::path(VELMAR_EXAMPLES_DIR) / name).lexically_normal();
}

// Ends the process with status 2, and callers count on it not returning: the option parser has no
// path for carrying on after a mistake.
[[noreturn]] void usage(const std::string& problem) {
    std::fprintf(stderr, "Velmar: %s\n%s", problem.c_str(), Session::usageText());
    std::exit(2);
}

std::string errnoText(int error) {
    return std::strerror(error);
}

// The folder exists (it is made when missing) and a file can be made in it.
std::optional<std::string> checkWritableFolder(const fs::path& folder, const char* what) {
    std::error_code error;
    // A folder that already exists is no error here, so the same call serves a new folder and one
    // used before.
    fs::create_directories(folder, error);
    if (error) {
        return folder.string() + ": cannot make the " + what + ": " + error.message();
    }
    if (!fs::is_directory(folder, error)) {
        return folder.string() + ": the " + what + " is not a folder";
    }
    // Making a real file tests what permission bits cannot tell, such as a read-only mount.
    // mkstemp replaces the XXXXXX in the string itself, so probe afterwards holds the name that
    // has to be removed.
    std::string probe = (folder / ".velmar-write-check-XXXXXX").string();
    int descriptor = ::mkstemp(probe.data());
    if (descriptor < 0) {
        return folder.string() + ": the " + what + " is not writable: " + errnoText(errno);
    }
    ::close(descriptor);
    fs::remove(probe, error);
    return std::nullopt;
}

// Walks depth first, a view before its subviews. A true from visit skips only that view's subtree;
// siblings are still offered, so a visitor that is done has to go on answering true.
void visitViews(const std::shared_ptr<platform::ui::View>& view,
                const std::function<bool(const std::shared_ptr<platform::ui::View>&)>& visit) {
    if (!view || visit(view)) {
        return;
    }
    for (const auto& subview : view->subviews()) {
        visitViews(subview, visit);
    }
}

// Reads a JSON object of settings; one message naming the file when it cannot be used. Settings
// over the bound on what a file may hold refuse the file unless `leaveOutRefused` (a stored file,
// whose store leaves them out and keeps the rest).
std::optional<std::string> readDefaults(const fs::path& path,
                                        platform::Value::Dictionary* values,
                                        bool leaveOutRefused = false) {
    const std::string name = path.string();
    auto read = platform::readWholeFile(path);
    if (read.status == platform::FileReadResult::Status::missing) {
        return name + ": no such file";
    }
    if (read.status == platform::FileReadResult::Status::failed) {
        return name + ": cannot be read: " + read.error;
    }
    // Judged on the raw text, before readSettings is given it.
    if (platform::jsonNestsDeeperThan(read.contents)) {
        return name + ": the defaults file is damaged: it nests too deeply";
    }
    auto settings = platform::readSettings(read.contents);
    if (settings.status == platform::SettingsRead::Status::notJson) {
        return name + ": the defaults file is damaged: it is not valid JSON";
    }
    if (settings.status == platform::SettingsRead::Status::notObject) {
        return name + ": the defaults file is damaged: it is not a JSON object of settings";
    }
    // Only the first such setting is named, which is enough to find the place; the rest come up on
    // the next try.
    if (!settings.settingsWithoutValue.empty()) {
        return name + ": the defaults file is damaged: the setting \"" +
               settings.settingsWithoutValue.front() + "\" has no usable value";
    }
    if (!settings.refused.empty() && !leaveOutRefused) {
        return name +
               ": the defaults file holds too much: " + platform::refusalText(settings.refused.front());
    }
    // Reached only after every check has passed, so a refused file leaves the caller's dictionary
    // untouched. A key already there is replaced.
    for (auto& [key, value] : settings.values) {
        values->insert_or_assign(key, std::move(value));
    }
    return std::nullopt;
}

}  // namespace

const char* Session::usageText() {
    return "usage: Velmar [--scene FILE] [--script FILE] [--pictures DIR] [--log FILE] [--home DIR]\n"
           "              [--defaults FILE] [--first-launch] [--quiet]\n"
           "\n"
           "Runs Velmar, the keyboard window switcher, on a headless desktop: loads the scene (a desktop,\n"
           "JSON), launches the whole program on it (accessibility permission as the scene says, not a\n"
           "first launch unless asked) and plays the session script (JSON Lines) in virtual time. With no\n"
           "options it runs the bundled sample session.\n"
           "\n"
           "  --scene FILE      the desktop (default: the bundled examples/velmar.json)\n"
           "  --script FILE     what the user does (default: the bundled examples/velmar-session.jsonl);\n"
           "                    besides the desktop's steps it may bind the panel hotkey, click the\n"
           "                    status item, choose a menu item, click a button and take a picture\n"
           "  --pictures DIR    write a PNG at every picture step of the script into DIR\n"
           "  --log FILE        the log file (default: Velmar.log in the home folder; its level is\n"
           "                    the setting \"log.level\"); not one of the inputs nor in the home's\n"
           "                    own folders\n"
           "  --home DIR        where the session keeps its settings and what the analytics services\n"
           "                    would send (default: a new folder under /tmp)\n"
           "  --defaults FILE   settings to start from: a JSON object of user defaults (only read)\n"
           "  --first-launch    launch as for the first time: the onboarding window opens\n"
           "  --quiet           print nothing but problems\n"
           "  --platform=NAME   headless (this session, the default) or x11 (your own X11 session:\n"
           "                    see Velmar --platform=x11 --help); also VELMAR_PLATFORM\n"
           "  --help            this text\n"
           "\n"
           "One Velmar runs per home: a session on a home another Velmar uses says so and exits.\n"
           "\n"
           "Exit status: 0 when the session ran, 1 when an input could not be used, another Velmar\n"
           "uses the home, a step of the script failed or settings the session changed could not be\n"
           "stored, 2 for a mistake on the command line (a log file that cannot be kept is one).\n";
}

// Turns the arguments into options, or prints a message and ends the process. The checks that
// involve several options wait until the loop is over, because --log may come before the --scene
// or --home it has to be compared with.
Session::Options Session::parseCommandLine(int argc, char** argv) {
    Options options;
    options.scene = bundledExample("velmar.json");
    options.script = bundledExample("velmar-session.jsonl");
    std::vector<std::string> args(argv + 1, argv + argc);
    for (std::size_t i = 0; i < args.size(); ++i) {
        // Takes the next argument and moves i past it, so the loop does not read it as an option.
        // "--scene --quiet" is refused with "--scene needs a value" instead of using "--quiet" as
        // a file name.
        auto value = [&]() -> std::string {
            if (i + 1 >= args.size() || args[i + 1].empty() || args[i + 1].rfind("--", 0) == 0) {
                usage(args[i] + " needs a value");
            }
            return args[++i];
        };
        if (args[i] == "--help" || args[i] == "-h") {
            std::fputs(usageText(), stdout);
            std::exit(0);
        } else if (args[i] == "--scene") {
            options.scene = value();
        } else if (args[i] == "--script") {
            options.script = value();
        } else if (args[i] == "--pictures") {
            options.pictures = value();
        } else if (args[i] == "--log") {
            options.log = value();
            // Said now, as any other mistake: a log that cannot be kept would be lost silently.
            if (auto problem = logging::FileDestination::problemWithPath(options.log->string())) {
                usage("--log " + options.log->string() + ": " + *problem);
            }
        } else if (args[i] == "--home") {
            options.home = value();
        } else if (args[i] == "--defaults") {
            options.defaults = value();
        } else if (args[i].rfind("--platform=", 0) == 0) {
            // the desktop, chosen before (headless here)
        } else if (args[i] == "--platform") {
            // The value is consumed and dropped; left in place it would be reported as an unknown
            // option.
            value();
        } else if (args[i] == "--first-launch") {
            options.firstLaunch = true;
        } else if (args[i] == "--quiet") {
            options.quiet = true;
        } else {
            usage("unknown option " + args[i]);
        }
    }
    // The log in a home given is checked as a log named is; a new home's is new and ours alone.
    std::optional<fs::path> log = options.log;
    // Lets the message say whether the path came from the option or is the default one in the
    // home.
    const std::string named = options.log ? "--log " : "the log ";
    std::error_code error;
    // A home that is not a folder yet is not looked into here; prepare makes it or reports why it
    // cannot.
    if (!log && options.home && fs::is_directory(*options.home, error)) {
        log = *options.home / sessionLogName;
        if (auto problem = logging::FileDestination::problemWithPath(log->string())) {
            usage(named + log->string() + ": " + *problem);
        }
    }
    if (log) {
        LogSurroundings around;
        // The labels go with the paths so that a clash can be explained. With --scene desk.json
        // --log desk.json, the log would otherwise be written over the scene.
        around.inputs = {{options.scene, "the scene"}, {options.script, "the session script"}};
        if (options.defaults) {
            around.inputs.push_back({*options.defaults, "the defaults file"});
        }
        if (options.home) {
            around.keptFolders = foldersIn(*options.home);
        }
        if (auto problem = problemWithLogPlace(*log, around)) {
            usage(named + log->string() + ": " + *problem);
        }
    }
    return options;
}

Session::Session(Options options) : options_(std::move(options)) {}

Session::~Session() = default;

// Returns one message when the session cannot start and nothing when it is ready. From the folder
// checks on, it makes folders, takes the lock and changes process-wide state (environment,
// settings store, main bundle, desktop), so it belongs before the program is composed.
std::optional<std::string> Session::prepare() {
    // First every input is read and checked; nothing is stored before all of them are good.
    try {
        scene_ = platform::headless::Scene::load(options_.scene);
        scene_->source = options_.scene.string();
    } catch (const std::exception& failure) {
        std::string message = failure.what();
        // A message that starts with the bare file name gets the folder put in front: for the
        // scene /tmp/a/desk.json, "desk.json: bad" becomes "/tmp/a/desk.json: bad". One that
        // already starts with the full path is left alone, so the folder is not added twice.
        if (message.rfind(options_.scene.string(), 0) != 0 &&
            message.rfind(options_.scene.filename().string(), 0) == 0) {
            message = options_.scene.parent_path().string() + (options_.scene.has_parent_path() ? "/" : "") +
                      message;
        }
        return message;
    }
    try {
        script_ = SessionScript::load(options_.script);
    } catch (const std::exception& failure) {
        return std::string(failure.what());
    }
    if (options_.defaults) {
        if (auto problem = readDefaults(*options_.defaults, &defaults_)) {
            return problem;
        }
    }
    // A home folder given again keeps the settings of its last session; damaged ones are not
    // quietly replaced.
    platform::Value::Dictionary storedSettings;
    // Without a given home a new folder is made further down, so there are no stored settings to
    // read.
    if (options_.home) {
        const fs::path stored =
            *options_.home / ".config" / "velmar" / "defaults" / (std::string(bundleIdentifier) + ".json");
        std::error_code error;
        if (fs::exists(stored, error)) {
            // Here settings over the bound do not refuse the file, unlike in the defaults file the
            // person named: they stay out of storedSettings and the rest is used.
            if (auto problem = readDefaults(stored, &storedSettings, true)) {
                return problem;
            }
        }
    }
    // What would be stored must be readable at the next start: settings the reader would refuse
    // are refused here, before anything is written.
    if (options_.defaults && !defaults_.empty()) {
        // Built on a copy in the order in which the values will take effect: the stored ones
        // first, then the defaults file over them. A key in both counts once, so 10 stored and 5
        // given settings with 2 in common make 13 items before the launch mark.
        auto merged = storedSettings;
        for (const auto& [key, value] : defaults_) {
            merged.insert_or_assign(key, value);
        }
        // Counted even when a first launch was asked for, so the bound also leaves room for this
        // mark.
        merged.insert_or_assign(UserDefaultsFirstLaunchTracker::notFirstLaunchKey, platform::Value(true));
        if (const auto items = platform::settingsItemCount(merged); items > platform::maximumSettingsItems) {
            return options_.defaults->string() +
                   ": the defaults file holds too much: with the stored settings, " + std::to_string(items) +
                   " items, more than the " + std::to_string(platform::maximumSettingsItems) +
                   " a settings file may hold";
        }
        // The size is measured on the serialized form, because that is what the next start reads;
        // many small items and a few huge ones can each pass one bound and break the other.
        const auto size = platform::serializePreferences(merged).size();
        if (size > platform::maximumReadFileSize) {
            return options_.defaults->string() + ": the defaults file is too large: its settings would take " +
                   std::to_string(size) + " bytes to store, more than the " +
                   std::to_string(platform::maximumReadFileSize) + " a settings file may hold";
        }
    }
    // Folders are made only now, so a mistake in an input leaves none behind.
    if (options_.pictures) {
        if (auto problem = checkWritableFolder(*options_.pictures, "pictures folder")) {
            return problem;
        }
    }
    if (options_.home) {
        if (auto problem = checkWritableFolder(*options_.home, "home folder")) {
            return problem;
        }
        // Made absolute because the path goes into environment variables and messages, which must
        // keep their meaning if the working directory changes.
        home_ = fs::absolute(*options_.home);
    } else {
        std::string pattern = (fs::temp_directory_path() / "velmar-session-XXXXXX").string();
        // mkdtemp fills in the XXXXXX in place, so the string holds the real folder afterwards.
        if (::mkdtemp(pattern.data()) == nullptr) {
            return pattern + ": cannot make the session's home folder: " + errnoText(errno);
        }
        home_ = pattern;
    }
    log_ = options_.log ? *options_.log : home_ / sessionLogName;
    // One Velmar per home: a second one would write its settings over the first's.
    std::string lockProblem;
    // Taken before the settings store is pointed at this home, and kept in a member so that the
    // lock lasts beyond this method.
    instanceLock_ = InstanceLock::acquire(home_ / ".config" / "velmar" / "instance.lock", lockProblem);
    if (!instanceLock_) {
        return lockProblem;
    }

    // The session's own home: settings, login items and kept analytics go there.
    ::setenv("XDG_CONFIG_HOME", (home_ / ".config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (home_ / ".local" / "share").c_str(), 1);
    // Comes after the two variables are set, so that the standard folder is asked for with the
    // session's home already in the environment.
    platform::PreferencesStore::shared().reset(platform::PreferencesStore::standardFolder());
    platform::UserDefaults::setStandardSuiteName(bundleIdentifier);

    // Velmar's bundle, in the application folder the headless desktop runs it from, with the
    // identity and resources of the build (the same ones a run on X11 shows).
    auto resources = programResources();
    if (!resources) {
        return std::string("Velmar's resources are missing: no share/velmar beside the executable's folder");
    }
    // Needs the home to exist and to be locked, since it writes the application folder into it.
    if (auto problem = useProgramBundle(*resources, home_ / "Applications" / "Velmar.app")) {
        return problem;
    }

    // All of them in one write.
    auto startingSettings = defaults_;
    // The mark is assigned over any value from the defaults file, so that without --first-launch
    // the onboarding stays closed whatever that file says.
    if (!options_.firstLaunch) {
        startingSettings.insert_or_assign(UserDefaultsFirstLaunchTracker::notFirstLaunchKey, platform::Value(true));
    }
    if (!startingSettings.empty()) {
        platform::UserDefaults::standard().setValues(startingSettings);
    }
    deterministic_.emplace();
    bool hasCurrent = false;
    for (const auto& application : scene_->applications) {
        hasCurrent = hasCurrent || application.current;
    }
    // The desktop needs one application that stands for this process. A scene may mark its own;
    // when none is marked, Velmar is added at the end with the same identifier as the bundle.
    if (!hasCurrent) {
        platform::headless::SceneApplication velmar;
        velmar.spec.name = "Velmar";
        velmar.spec.bundleIdentifier = bundleIdentifier;
        velmar.current = true;
        scene_->applications.push_back(velmar);
    }
    try {
        // Last, because it changes the shared desktop; a scene that loads but cannot be applied is
        // reported here.
        scene_->applyTo(platform::headless::HeadlessDesktop::shared());
    } catch (const std::exception& failure) {
        return std::string(failure.what());
    }
    return std::nullopt;
}

// Meaningful only after prepare, which picks the log path. The result is what the program has to
// be composed with.
ApplicationAssembly::Settings Session::applicationSettings() const {
    ApplicationAssembly::Settings settings;
    settings.logFilePath = log_.string();
    return settings;
}

// Advances virtual time in steps of at most 0.05 seconds and runs the waiting work after each, so
// work that reschedules itself gets its turn in between. pass(0.12) advances by 0.05, 0.05 and
// 0.02; a zero duration only empties the queues.
void Session::pass(dispatch::Duration time) {
    constexpr dispatch::Duration frame = dispatch::seconds(0.05);
    dispatch::runUntilIdle();
    while (time > dispatch::Duration::zero()) {
        const auto step = std::min(frame, time);
        dispatch::advance(step);
        dispatch::runUntilIdle();
        time -= step;
    }
}

// Returns 0 when the session ran and 1 with error_ set when a step failed or settings were lost.
// The program must already be composed and launched, and prepare must have succeeded.
int Session::play(AppDelegate& delegate) {
    auto application = platform::ui::Application::shared();
    // A log that loses lines is said at once, and in the summary: not a session that seems to
    // have a whole log.
    if (auto logger = std::dynamic_pointer_cast<logging::DestinationLogger>(
            delegate.assembler().resolver().resolve<logging::Logger>())) {
        for (const auto& destination : logger->destinations()) {
            if (auto file = std::dynamic_pointer_cast<logging::FileDestination>(destination)) {
                // The callback holds its own copies of the shared record and the path instead of a
                // pointer to the session, and guards the record with the mutex that summary also
                // takes. The inner block releases the lock before the message is printed.
                file->onFirstLoss([loss = logLoss_, path = file->path()](const std::string& why) {
                    {
                        std::lock_guard lock(loss->mutex);
                        loss->why = why;
                    }
                    std::fprintf(stderr, "Velmar: lines of the log %s were lost: %s\n", path.c_str(),
                                 why.c_str());
                });
            }
        }
    }
    // Launching settles: tracking reads the desktop, the switcher is prepared.
    pass(2.5);

    // The desktop's steps and Velmar's own, in the order of the file.
    const auto& desktopSteps = script_->desktopSteps.steps;
    const auto& velmarSteps = script_->velmarSteps;
    std::size_t d = 0;
    std::size_t v = 0;
    auto fail = [&](std::string message) {
        error_ = std::move(message);
        return 1;
    };
    while (d < desktopSteps.size() || v < velmarSteps.size()) {
        // Once the program has quit, the remaining steps are dropped without being counted as a
        // failure.
        if (application->isTerminated()) {
            break;
        }
        if (v < velmarSteps.size() &&
            (d == desktopSteps.size() || velmarSteps[v].line < desktopSteps[d].line)) {
            if (auto problem = runVelmarStep(delegate, velmarSteps[v])) {
                return fail(*problem);
            }
            ++stepsRun_;
            if (application->isTerminated()) {
                quitLine_ = velmarSteps[v].line;
            }
            ++v;
            dispatch::runUntilIdle();
            continue;
        }
        platform::headless::InputScript segment;
        segment.source = script_->desktopSteps.source;
        // Gathers the whole run of desktop steps up to the next Velmar step, so that the runner
        // keeps the timing between them.
        while (d < desktopSteps.size() &&
               (v == velmarSteps.size() || desktopSteps[d].line < velmarSteps[v].line)) {
            segment.steps.push_back(desktopSteps[d++]);
        }
        platform::headless::ScriptRunner runner(platform::headless::HeadlessDesktop::shared());
        // Starting does not carry the session through the segment; the steps run as the next call
        // advances time by the segment's length. That is why the error and the count are read only
        // afterwards.
        runner.start(segment);
        pass(segment.duration());
        dispatch::runUntilIdle();
        if (auto problem = runner.error()) {
            return fail(*problem);
        }
        stepsRun_ += runner.stepsRun();
        // Catches steps that neither failed nor ran within the segment's duration, which would
        // otherwise pass unnoticed.
        if (!runner.isFinished()) {
            return fail(segment.source + ": the steps up to line " +
                        std::to_string(segment.steps.back().line) + " did not all run");
        }
        if (application->isTerminated()) {
            // The runner is asked only after the whole segment, so the line recorded is the
            // segment's last and not necessarily the step that quit.
            quitLine_ = segment.steps.back().line;
        }
    }
    // Whatever the script started settles; a quit chosen at the end takes effect.
    pass(3.0);
    // Asked again after the settling time: a quit that takes effect only then leaves quitLine_
    // empty, and the summary then names no line.
    quit_ = application->isTerminated();
    // A run whose changes are lost is no success for whoever runs it from a script.
    if (!platform::PreferencesStore::shared().writeFailures().empty()) {
        return fail("the settings the session changed could not all be stored in " +
                    (home_ / ".config" / "velmar" / "defaults").string());
    }
    return 0;
}

// Carries out one step of Velmar's own and returns nothing on success. Messages begin with
// "script:line" so that the person can find the step in the file.
std::optional<std::string> Session::runVelmarStep(AppDelegate& delegate, const SessionStep& step) {
    const std::string where = script_->source + ":" + std::to_string(step.line);
    using Kind = SessionStep::Kind;
    switch (step.kind) {
        case Kind::picture:
            return takePicture(delegate, step);
        case Kind::clickStatusItem: {
            if (!delegate.statusItem()) {
                return where + ": Velmar has no status item";
            }
            delegate.statusItem()->performClick();
            return std::nullopt;
        }
        case Kind::chooseMenuItem: {
            // The menu has to be open from an earlier step; this one does not open it, so a script
            // that forgot the click is told so.
            auto menu = delegate.statusMenu();
            if (!menu || !menu->isOpen()) {
                return where + ": the status menu is not open (click the status item first)";
            }
            auto item = menu->itemWithTitle(step.text);
            // A hidden item is reported as absent, since a person could not see it either; a
            // disabled one gets its own message below.
            if (!item || item->isHidden()) {
                return where + ": the status menu has no item \"" + step.text + "\"";
            }
            if (!menu->choose(item)) {
                return where + ": the menu item \"" + step.text + "\" is disabled";
            }
            return std::nullopt;
        }
        case Kind::clickButton: {
            // Windows are tried in their screen order and the first with a matching button wins,
            // so the same title in a later window is not clicked.
            for (const auto& window : platform::ui::Application::shared()->orderedWindows()) {
                std::shared_ptr<platform::ui::Button> found;
                visitViews(window->contentView(), [&](const std::shared_ptr<platform::ui::View>& view) {
                    auto button = std::dynamic_pointer_cast<platform::ui::Button>(view);
                    if (button && button->title() == step.text && !button->isHidden()) {
                        found = button;
                        return true;
                    }
                    // Once a button is found this answers true for the views still to be visited,
                    // which cuts their subtrees short. A later match in the same window can still
                    // replace the earlier one, because the test above comes first.
                    return found != nullptr;
                });
                if (found) {
                    found->performClick();
                    return std::nullopt;
                }
            }
            return where + ": no window of Velmar on screen has a button \"" + step.text + "\"";
        }
        case Kind::tapTabToTutorialTarget:
            return tapTabToTutorialTarget(delegate, where);
        case Kind::bindHotkey: {
            auto store = delegate.assembler().resolver().resolve<hotkey::HotkeyStore>();
            hotkey::SwitcherActionHotkeyModel::Parameters parameters;
            for (auto viewType : {hotkey::SwitcherViewTypeName::panel, hotkey::SwitcherViewTypeName::search,
                                  hotkey::SwitcherViewTypeName::drillDown}) {
                // Both tables get an entry for each of the three view types, so that no view is
                // left without a choice.
                parameters.enabledItems[viewType] = hotkey::HotkeyEnabledItemsModel{true, false, false};
                parameters.previewViewEnabled[viewType] = true;
            }
            store->bindDefault("panel", step.modifiers, step.key, step.text,
                               hotkey::SwitcherActionHotkeyModel::makeActionParams(parameters), true, {});
            return std::nullopt;
        }
    }
    // Reached only by a kind that has no case above; such a step does nothing and counts as run.
    return std::nullopt;
}

// Plays the tutorial stage in which Tab is tapped until the named window is highlighted. The
// number of taps depends on the window list, so a script cannot spell it out; progress is read
// from the type of the view controller on show.
std::optional<std::string> Session::tapTabToTutorialTarget(AppDelegate& delegate, const std::string& where) {
    auto tracker = std::dynamic_pointer_cast<DIWindowTrackerStarter>(
        delegate.assembler().resolver().resolve<WindowTrackerStarter>());
    auto tutorial =
        tracker ? std::dynamic_pointer_cast<DITutorialStarter>(tracker->tutorialStarter()) : nullptr;
    // Each link is tested before the next is followed, so a tracker or tutorial of another type
    // gives the same message as a tutorial that is closed.
    if (!tutorial || !tutorial->windowController || !tutorial->windowController->window()->isVisible()) {
        return where + ": no tutorial is open";
    }
    auto content = std::dynamic_pointer_cast<TutorialViewController>(
        tutorial->windowController->window()->contentViewController());
    // Looked up afresh on each call, because a tap can make the tutorial replace its current
    // stage; the last child is the one on show.
    auto current = [&]() -> std::shared_ptr<platform::ui::ViewController> {
        return content && !content->children().empty() ? content->children().back() : nullptr;
    };
    constexpr platform::events::KeyCode tab = 48;
    auto& desktop = platform::headless::HeadlessDesktop::shared();
    // A list longer than this is not one a person taps through.
    for (int taps = 0; taps < 50; ++taps) {
        // Tested before tapping, so no Tab is sent when the right window is already highlighted,
        // which would move the selection past it.
        if (std::dynamic_pointer_cast<ReleaseModifierKeyViewController>(current())) {
            return std::nullopt;
        }
        if (!std::dynamic_pointer_cast<TapTabViewController>(current())) {
            return where + ": the tutorial does not ask to tap Tab now (hold the modifier and tap Tab first)";
        }
        desktop.pressKey(tab);
        // The key is held for 0.05 seconds and followed by 0.15 of rest, so the tutorial can react
        // before the next look. One round takes 0.2 virtual seconds and all 50 take 10.
        pass(0.05);
        desktop.releaseKey(tab);
        pass(0.15);
    }
    return where + ": the window the tutorial names was never highlighted";
}

// Prefers the key window and otherwise takes the first visible one in screen order; null when
// nothing can be seen.
std::shared_ptr<platform::ui::Window> Session::frontWindow() const {
    // A window kept on screen fully transparent (the switcher prepared in advance) is not seen.
    auto seen = [](const std::shared_ptr<platform::ui::Window>& window) {
        return window && window->isVisible() && window->alphaValue() > 0;
    };
    auto application = platform::ui::Application::shared();
    if (auto key = application->keyWindow(); seen(key)) {
        return key;
    }
    for (const auto& window : application->orderedWindows()) {
        if (seen(window)) {
            return window;
        }
    }
    return nullptr;
}

// An open status menu takes precedence over any window, and is drawn through a window made for the
// picture.
std::optional<std::string> Session::takePicture(AppDelegate& delegate, const SessionStep& step) {
    const std::string where = script_->source + ":" + std::to_string(step.line);
    std::shared_ptr<platform::ui::Window> window;
    if (auto menu = delegate.statusMenu(); menu && menu->isOpen()) {
        window = makeMenuPictureWindow(*menu);
    } else {
        window = frontWindow();
    }
    if (!window) {
        return where + ": Velmar shows no window to picture";
    }
    // Comes after the window has been looked for, so a picture step with nothing on screen fails
    // with or without --pictures, and a script behaves the same either way.
    if (!options_.pictures) {
        return std::nullopt;
    }
    std::string problem;
    auto image = platform::render::renderWindow(*window, {}, &problem);
    if (!image) {
        return where + ": cannot draw the picture \"" + step.text + "\": " + problem;
    }
    // The step's text is the file name: "menu" gives menu.png in the pictures folder.
    const fs::path file = *options_.pictures / (step.text + ".png");
    if (!platform::render::writePNG(*image, file.string(), &problem)) {
        return file.string() + ": cannot write the picture: " + problem;
    }
    // Recorded only after the file was written, so the summary does not list a picture that
    // failed.
    pictures_.push_back(file);
    return std::nullopt;
}

// One line per failure the store has recorded, and an empty text when there is none, so summary
// can append it without a test.
std::string Session::settingsProblems() const {
    std::string text;
    for (const auto& failure : platform::PreferencesStore::shared().writeFailures()) {
        text += "Settings could not be saved: " + failure.message + "\n";
    }
    return text;
}

std::string Session::summary() const {
    std::string text = "Velmar ran " + script_->source + " on " + options_.scene.string() + ": " +
                       std::to_string(stepsRun_) + " steps";
    if (quit_) {
        text += quitLine_ ? ", then quit (line " + std::to_string(*quitLine_) + ")" : ", then quit";
    }
    text += ".\n";
    if (options_.pictures) {
        text += "Pictures (" + std::to_string(pictures_.size()) + "): " + options_.pictures->string() + "\n";
        for (const auto& picture : pictures_) {
            text += "  " + picture.filename().string() + "\n";
        }
    }
    text += "Log: " + log_.string();
    {
        // The loss callback writes this record under the same mutex and may do so from another
        // thread while the summary is being made.
        std::lock_guard lock(logLoss_->mutex);
        if (logLoss_->why) {
            text += " (lines were lost: " + *logLoss_->why + ")";
        }
    }
    text += "\n";
    text += settingsProblems();
    text += "Settings and what the analytics services would have sent: " + home_.string() + "\n";
    return text;
}

}  // namespace velmar
