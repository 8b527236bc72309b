/*
 * Runs a private X desktop for tests: the constructor starts Xvfb, connects to it with xcb and,
 * when asked, starts openbox on it. Programs are started through spawn(), which records them in
 * children_; teardown walks that list backwards, so the server goes last. Questions about the
 * desktop are requests on the one connection_, and waits go through waitUntil(), which tests a
 * condition again as events come in. Events read there pass through note(), whose counts of root
 * property changes let restartWindowManager() tell a new window manager from the old one. The tray
 * and the checks on the client list, work area and desktops rest on what a running window manager
 * publishes on the root window.
 */
#include "Application/Testing/X11/XvfbDesktop.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/composite.h>
#include <xcb/res.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "Platform/Render/PNG.h"

// The test process's own environment; the constructor copies it, less a few entries, into
// environment_ for the children.
extern char** environ;

namespace velmar::testing {
namespace {

// The full path of a program found on PATH; empty when there is none.
std::string findProgram(const std::string& name) {
    // With PATH unset the two usual directories are searched.
    const char* path = std::getenv("PATH");
    std::string directories = path ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    // The comparison is <= so that an empty last entry is looked at too: in "/a:" start reaches 3,
    // the size of the text, and substr still gives "", which stands for the current directory.
    while (start <= directories.size()) {
        std::size_t end = directories.find(':', start);
        std::string directory =
            directories.substr(start, end == std::string::npos ? std::string::npos : end - start);
        std::string candidate = (directory.empty() ? "." : directory) + "/" + name;
        if (::access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
        if (end == std::string::npos) {
            break;
        }
        start = end + 1;
    }
    return {};
}

// Fails in the test's own process with the name of the missing tool. Some callers drop the
// returned path and want only this check, before anything has been started.
std::string requireProgram(const std::string& name) {
    std::string found = findProgram(name);
    if (found.empty()) {
        throw std::runtime_error(name + " is not installed; scripts/bootstrap installs it (package list)");
    }
    return found;
}

// The constructor writes this to rc.xml and openbox is pointed at it with --config-file, so the
// user's own settings play no part. New windows take the focus and the mouse does not move it. The
// two desktops are only the start: startWindowManager() asks for another number when the test
// wants one.
const char* kOpenboxConfiguration = R"(<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <focus><focusNew>yes</focusNew><followMouse>no</followMouse></focus>
  <placement><policy>Smart</policy></placement>
  <desktops><number>2</number></desktops>
</openbox_config>
)";

// The paths a server on `display` holds: its lock file (its process number, as text) and its socket.
std::string lockPathOf(int display) {
    // Display 99 gives /tmp/.X99-lock.
    return "/tmp/.X" + std::to_string(display) + "-lock";
}
// Display 99 gives /tmp/.X11-unix/X99.
std::string socketPathOf(int display) {
    return "/tmp/.X11-unix/X" + std::to_string(display);
}

// The process named in a display's lock file; nothing when there is no lock or it names none.
std::optional<pid_t> lockHolderOf(int display) {
    // A file that cannot be opened fails the extraction below just as text without a number does,
    // so both end as nothing. Leading blanks before the number are skipped by the extraction.
    std::ifstream lock(lockPathOf(display));
    long holder = 0;
    // Zero and negative numbers are refused because the result goes to kill(), where they would
    // mean process groups instead of one process.
    if (!(lock >> holder) || holder <= 0) {
        return std::nullopt;
    }
    return static_cast<pid_t>(holder);
}

// Makes a connection and closes it at once: a socket file whose server is gone still exists, but
// connecting to it is refused.
bool socketAnswers(const std::string& path) {
    const int descriptor = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (descriptor < 0) {
        return true;  // cannot tell: taken as held
    }
    // The address starts zeroed and at most one byte less than sun_path holds is copied, so the
    // path stays terminated.
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    const bool answers =
        ::connect(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(descriptor);
    return answers;
}

// Whether a server holds `display`: its socket takes connections, or its lock names a process that
// runs. A socket left by a server that was killed takes none, and a lock it left names a process
// that is gone: the next server replaces them. A lock that names no process is taken as held.
bool displayIsHeld(int display) {
    // The overloads that take an error code do not throw; a path that cannot be looked at counts
    // as absent.
    std::error_code ignored;
    if (std::filesystem::exists(lockPathOf(display), ignored)) {
        const auto holder = lockHolderOf(display);
        // Signal 0 delivers nothing and only asks whether the process exists. EPERM means that it
        // does, under another user. When the process is gone the lock is stale, and the socket
        // decides below.
        if (!holder || ::kill(*holder, 0) == 0 || errno == EPERM) {
            return true;
        }
    }
    return std::filesystem::exists(socketPathOf(display), ignored) && socketAnswers(socketPathOf(display));
}

// After a server the desktop started has ended: the socket and lock it had no time to remove (it
// was killed). The socket only while nobody answers on it; the lock only while it names that server
// (one told its display on the command line and asked to report it, as here, takes none).
void removeFilesOfServer(int display, pid_t server) {
    // An empty optional equals no process number, so a missing or unreadable lock is left alone,
    // as is one that names another server.
    if (lockHolderOf(display) == server) {
        ::unlink(lockPathOf(display).c_str());
    }
    std::error_code ignored;
    // displayIsHeld() is asked as well because another server may have written its lock for this
    // display already without taking connections yet; its socket must then stay.
    if (std::filesystem::exists(socketPathOf(display), ignored) && !socketAnswers(socketPathOf(display)) &&
        !displayIsHeld(display)) {
        ::unlink(socketPathOf(display).c_str());
    }
}

}  // namespace

// A rectangle with x 10, y 20, width 300 and height 200 reads "300×200 at (10, 20)".
std::string describe(const RootRect& rect) {
    return std::to_string(rect.width) + "×" + std::to_string(rect.height) + " at (" + std::to_string(rect.x) +
           ", " + std::to_string(rect.y) + ")";
}

// Compares with the top left pixel: a picture in one colour, whichever it is, shows nothing, and
// one differing pixel is enough. The size is tested first because an empty picture has no pixel at
// 0, 0.
bool showsSomething(const platform::Bitmap& picture) {
    if (picture.pixelsWide() == 0 || picture.pixelsHigh() == 0) {
        return false;
    }
    const std::uint32_t first = picture.pixel(0, 0);
    for (int row = 0; row < picture.pixelsHigh(); ++row) {
        for (int column = 0; column < picture.pixelsWide(); ++column) {
            if (picture.pixel(column, row) != first) {
                return true;
            }
        }
    }
    return false;
}

// startWindowManager() runs this program as its probe client.
std::string testClientPath() {
    return VELMAR_X11_CLIENT;
}

// The order matters: programs are looked for before anything starts, the configuration file and
// environment_ are ready before the first spawn, and the window manager comes last because waiting
// for it needs connection_ and root_.
XvfbDesktop::XvfbDesktop(int desktops, bool windowManager, const std::vector<std::string>& serverOptions) {
    const std::string xvfb = requireProgram("Xvfb");
    if (windowManager) {
        requireProgram("openbox");
    }
    requireProgram("xdotool");

    std::filesystem::create_directories(home_ + "/openbox");
    {
        std::string rc = home_ + "/openbox/rc.xml";
        FILE* file = std::fopen(rc.c_str(), "w");
        if (file != nullptr) {
            std::fputs(kOpenboxConfiguration, file);
            std::fclose(file);
        }
    }
    // Children see this environment, never the user's display or X authority.
    for (char** entry = environ; *entry != nullptr; ++entry) {
        std::string text = *entry;
        // rfind from position 0 can match only at the start, so this tests for a prefix. HOME and
        // XDG_CONFIG_HOME are left out here because they are added again below with the desktop's
        // own folder, and DISPLAY once the server has told its number; no name is then left with
        // two values.
        if (text.rfind("DISPLAY=", 0) == 0 || text.rfind("XAUTHORITY=", 0) == 0 ||
            text.rfind("HOME=", 0) == 0 || text.rfind("XDG_CONFIG_HOME=", 0) == 0 ||
            text.rfind("WAYLAND_DISPLAY=", 0) == 0) {
            continue;
        }
        environment_.push_back(text);
    }
    environment_.push_back("HOME=" + home_);
    environment_.push_back("XDG_CONFIG_HOME=" + home_);

    const std::optional<DisplayRange> range = displayRangeFromEnvironment();
    std::string number;
    // Without a range the server picks a display itself and reports it. With one, the candidates
    // are tried in turn.
    if (!range) {
        number = startServer(xvfb, std::nullopt, serverOptions);
    } else {
        // The loop ends at the first server that reports a number. With "100-102", where 100 is
        // held and 101 is taken during the start, 100 is skipped, startServer() returns an empty
        // text for 101, and 102 is used.
        for (int candidate = range->first; candidate <= range->last && number.empty(); ++candidate) {
            // A display another server holds is passed over; one taken between the look and the
            // start makes that server exit, and the next is tried.
            if (displayIsHeld(candidate)) {
                continue;
            }
            number = startServer(xvfb, candidate, serverOptions);
        }
        if (number.empty()) {
            throw std::runtime_error("no display of VELMAR_XVFB_DISPLAYS=" + std::to_string(range->first) +
                                     "-" + std::to_string(range->last) + " is free");
        }
    }
    // Known only now, so the server itself was started without DISPLAY, while programs spawned
    // from here on inherit it.
    display_ = ":" + number;
    environment_.push_back("DISPLAY=" + display_);

    connection_ = xcb_connect(display_.c_str(), nullptr);
    // xcb_connect returns a connection object even when it fails, so success has to be asked for
    // separately.
    if (xcb_connection_has_error(connection_) != 0) {
        throw std::runtime_error("cannot connect to Xvfb at " + display_);
    }
    root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
    // Property changes on the root wake waitUntil() and are counted by note(). They are selected
    // before the window manager starts, so that its first announcements are seen too.
    const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &events);
    xcb_flush(connection_);
    if (windowManager) {
        startWindowManager(desktops);
    }
}

// Unset or empty gives nothing, which leaves the choice to the server. "99" gives a range from 99
// to 99 and "100-199" one with both ends included; other text throws instead of falling back to a
// display the user did not name.
std::optional<XvfbDesktop::DisplayRange> XvfbDesktop::displayRangeFromEnvironment() {
    const char* value = std::getenv("VELMAR_XVFB_DISPLAYS");
    if (value == nullptr || *value == '\0') {
        return std::nullopt;
    }
    const std::string text = value;
    auto numberAt = [&](std::size_t from, std::size_t to) {
        const std::string digits = text.substr(from, to - from);
        // Five digits at most keep stoi within its range. "-5" fails because the part before the
        // dash is empty, and "1-2-3" because its second part, "2-3", holds more than digits.
        if (digits.empty() || digits.size() > 5 ||
            digits.find_first_not_of("0123456789") != std::string::npos) {
            throw std::runtime_error("VELMAR_XVFB_DISPLAYS=\"" + text +
                                     "\" is not a display number or a range of them (\"100-199\")");
        }
        return std::stoi(digits);
    };
    const std::size_t dash = text.find('-');
    DisplayRange range;
    range.first = numberAt(0, dash == std::string::npos ? text.size() : dash);
    range.last = dash == std::string::npos ? range.first : numberAt(dash + 1, text.size());
    if (range.last < range.first) {
        throw std::runtime_error("VELMAR_XVFB_DISPLAYS=\"" + text + "\" ends before it begins");
    }
    return range;
}

// Returns the server's display number as text. An empty result means only that the server exited
// on the display asked for, and the caller may try another; other failures throw. server_ and
// serverDisplay_ are set only on success.
std::string XvfbDesktop::startServer(const std::string& xvfb,
                                     std::optional<int> display,
                                     const std::vector<std::string>& serverOptions) {
    int channel[2];
    // Both ends are close-on-exec so that programs spawned later do not inherit them. The server
    // needs the write end, and so gets a duplicate that lacks the flag.
    if (::pipe2(channel, O_CLOEXEC) != 0) {
        throw std::runtime_error("cannot make a pipe for Xvfb");
    }
    // The server writes its display number to the pipe once it accepts connections.
    const int serverEnd = ::fcntl(channel[1], F_DUPFD, 10);  // without close-on-exec
    ::close(channel[1]);
    pid_t server = 0;
    // spawn() can throw; the two descriptors still open are closed before the exception goes on to
    // the caller.
    try {
        std::vector<std::string> command{xvfb};
        // Without this argument -displayfd makes the server look for a free display by itself.
        if (display) {
            command.push_back(":" + std::to_string(*display));
        }
        // With -noreset the server does not start afresh when its last client leaves, which would
        // drop the state of the root window. The options of the test come after these.
        command.insert(command.end(), {"-displayfd", std::to_string(serverEnd), "-screen", "0", "1280x800x24",
                                       "-nolisten", "tcp", "-noreset"});
        command.insert(command.end(), serverOptions.begin(), serverOptions.end());
        server = spawn(command);
    } catch (...) {
        ::close(serverEnd);
        ::close(channel[0]);
        throw;
    }
    ::close(serverEnd);

    // This process has closed its own copy of the write end by now, so the read below meets the
    // end of the pipe as soon as the server exits, instead of waiting out the deadline.
    std::string number;
    bool ended = false;  // the server closed the pipe without a number: it has exited
    const auto deadline = Clock::now() + serverStartTimeout;
    // A read may bring only part of the number, such as "1" and then "01" with its newline. Only
    // the newline tells that it is whole.
    while (number.empty() || number.back() != '\n') {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        pollfd descriptor{channel[0], POLLIN, 0};
        if (left <= 0 || ::poll(&descriptor, 1, static_cast<int>(left)) <= 0) {
            break;
        }
        char buffer[32];
        ssize_t got = ::read(channel[0], buffer, sizeof buffer);
        if (got <= 0) {
            ended = true;
            break;
        }
        number.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(channel[0]);
    if (number.empty() || number.back() != '\n') {
        // server_ does not name this process yet, so kill() leaves its socket and lock in place;
        // they are removed here once it has been reaped.
        kill(server);
        if (display) {
            removeFilesOfServer(*display, server);
        }
        // An exit without a number on a display that was asked for is read as that display being
        // lost to another server. A server that ran into the deadline is an error even then.
        if (ended && display) {
            return {};  // the display was taken meanwhile
        }
        // The loop runs over a copy because kill() erases from children_.
        for (pid_t child : std::vector<pid_t>(children_)) {
            kill(child);
        }
        throw std::runtime_error(ended ? "Xvfb exited before it reported a display"
                                       : "Xvfb did not report a display within " +
                                             std::to_string(serverStartTimeout.count()) + " s");
    }
    // Drops the newline: the text kept for the display name is "99", and stoi makes 99 of it for
    // the file paths.
    number.pop_back();
    server_ = server;
    serverDisplay_ = std::stoi(number);
    return number;
}

// Goes through three stages, each resting on the one before: openbox has published its root
// properties, it has taken up and let go of a probe window, and the number of desktops is the one
// asked for. It throws with diagnosis() when either of the first two fails.
void XvfbDesktop::startWindowManager(int desktops) {
    const std::string openbox = requireProgram("openbox");
    windowManager_ = spawn({openbox, "--config-file", home_ + "/openbox/rc.xml"});
    // Openbox sets these as it finishes starting; the client list last, once it manages windows.
    const bool managed = waitUntil(
        [&] {
            return rootHas("_NET_SUPPORTING_WM_CHECK") && rootHas("_NET_NUMBER_OF_DESKTOPS") &&
                   rootHas("_NET_CURRENT_DESKTOP") && rootHas("_NET_CLIENT_LIST");
        },
        startTimeout);
    // Then a window of a probe client must be managed (listed) before the test's own clients come:
    // a window mapped while the window manager is still starting may never be managed.
    bool probed = false;
    // Starts as true so that a probe that was never listed is reported below as openbox not
    // managing windows, not as a window left over.
    bool probeGone = true;
    // A probe missed by the starting window manager might never be listed, however long the wait.
    // So each try maps a new one and gets a quarter of the time.
    for (int attempt = 0; managed && attempt < 4 && !probed; ++attempt) {
        pid_t probe = spawn({testClientPath(), "Probe", "velmar probe window"});
        std::optional<std::uint32_t> window;
        probed = waitUntil([&] { return (window = clientTitled("velmar probe window")).has_value(); },
                           startTimeout / 4);
        kill(probe);
        if (probed) {
            // Gone from the list, not only untitled: the window of a client that ended has no title
            // to read while openbox still lists it, and a test that looks for a window on a desktop
            // it was just given would take that one for its own.
            probeGone = waitUntil(
                [&] {
                    const auto listed = clientList();
                    return std::find(listed.begin(), listed.end(), *window) == listed.end();
                },
                startTimeout);
        }
    }
    if (managed && probed && !probeGone) {
        throw std::runtime_error("openbox still lists the probe window on the display " + display_ + ": " +
                                 diagnosis());
    }
    if (!managed || !probed) {
        throw std::runtime_error("openbox did not manage windows on the display " + display_ + ": " +
                                 diagnosis());
    }
    // rc.xml gives two desktops. Another number goes to the window manager as a request, which it
    // carries out in its own time, hence the wait after xdotool has returned.
    if (numberOfDesktops() != static_cast<std::uint32_t>(desktops)) {
        run({"xdotool", "set_num_desktops", std::to_string(desktops)});
        waitUntil([&] { return numberOfDesktops() == static_cast<std::uint32_t>(desktops); }, startTimeout);
    }
}

// The processes are ended first; closing the connection afterwards needs no answer from the
// server.
XvfbDesktop::~XvfbDesktop() {
    killAll();
    if (connection_ != nullptr) {
        xcb_disconnect(connection_);
    }
}

// The pointers lead into the strings of environment_ and hold only until that list changes.
// spawn() therefore asks for them afresh for each child. The null at the end is what execve
// expects.
std::vector<char*> XvfbDesktop::environment() {
    std::vector<char*> pointers;
    for (auto& entry : environment_) {
        pointers.push_back(entry.data());
    }
    pointers.push_back(nullptr);
    return pointers;
}

// Returns only once the child runs the new program, and throws when it cannot be found, forked or
// executed. A child that did start is in children_, and stays the desktop's to end.
pid_t XvfbDesktop::spawn(const std::vector<std::string>& arguments) {
    std::vector<std::string> copies = arguments;
    // A name with a slash is used as it is; a bare one is looked up in this process's PATH.
    const std::string program =
        copies.front().find('/') == std::string::npos ? findProgram(copies.front()) : copies.front();
    if (program.empty()) {
        throw std::runtime_error("cannot start " + arguments.front() + ": not found");
    }
    // The arguments and the environment are laid out before the fork, so the child makes only
    // system calls until it execs. Allocating there could hang on a lock that another thread held
    // at the fork.
    std::vector<char*> argv;
    for (auto& argument : copies) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    auto env = environment();
    // The child reports a failed exec through this pipe; a successful exec closes it.
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) {
        throw std::runtime_error("cannot start " + arguments.front() + ": no pipe");
    }
    const pid_t parent = ::getpid();
    const pid_t child = ::fork();
    if (child == 0) {
        // A process group of its own, and killed when the test's process ends, however it ends (a
        // crash runs no destructor): no server outlives its test.
        ::setpgid(0, 0);
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // The parent may have ended between the fork and the prctl call, and then no death signal
        // would come. A changed parent number shows this, and the child leaves by itself.
        if (::getppid() != parent) {
            ::_exit(127);
        }
        ::execve(program.c_str(), argv.data(), env.data());
        // Saved at once, before write() can change errno. The number goes to the parent, which has
        // the means to throw.
        const int error = errno;
        [[maybe_unused]] auto written = ::write(report[1], &error, sizeof error);
        ::_exit(127);
    }
    ::close(report[1]);
    if (child < 0) {
        ::close(report[0]);
        throw std::runtime_error("cannot start " + arguments.front() + ": " + std::strerror(errno));
    }
    ::setpgid(child, child);  // also here, so that the group exists before the first kill
    // The read blocks until the child has either execed, which closes the write end and gives 0
    // bytes, or sent its errno, which gives exactly the size of an int.
    int error = 0;
    const bool failed = ::read(report[0], &error, sizeof error) == static_cast<ssize_t>(sizeof error);
    ::close(report[0]);
    // A child that could not exec is reaped here and never enters children_.
    if (failed) {
        ::waitpid(child, nullptr, 0);
        throw std::runtime_error("cannot start " + arguments.front() + ": " + std::strerror(error));
    }
    children_.push_back(child);
    return child;
}

// Waits for the program to end, without a time limit. The result is its exit status, or -1 when a
// signal ended it.
int XvfbDesktop::run(const std::vector<std::string>& arguments) {
    pid_t child = spawn(arguments);
    int status = 0;
    // A signal caught by this process interrupts the wait without the child having ended, so it is
    // taken up again.
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // The child is reaped and its number may be given to another process, so teardown must not
    // signal it any more.
    std::erase(children_, child);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The negative number reaches the whole process group, and with it whatever the child started in
// turn. The child is then reaped, so its number is free when it leaves children_.
void XvfbDesktop::kill(pid_t child) {
    ::kill(-child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    std::erase(children_, child);
    // A server ended by SIGKILL had no chance to remove its own socket.
    if (child == server_ && server_ != 0) {
        removeFilesOfServer(serverDisplay_, server_);
    }
}

void XvfbDesktop::pause(pid_t child) {
    // Only a child still ours: a process ended and reaped may have passed its number on.
    if (std::find(children_.begin(), children_.end(), child) == children_.end()) {
        return;
    }
    ::kill(-child, SIGSTOP);
    // WUNTRACED makes waitpid return for a child that has stopped, and that does not reap it.
    int status = 0;
    ::waitpid(child, &status, WUNTRACED);  // stopped now, not only signalled
}

void XvfbDesktop::resume(pid_t child) {
    if (std::find(children_.begin(), children_.end(), child) != children_.end()) {
        ::kill(-child, SIGCONT);
    }
}

// Each try stops openbox and gives the server half a second to answer. No answer means that
// openbox was stopped within a grab, so it is let run until the server answers again and then
// stopped anew, at most 20 times.
void XvfbDesktop::pauseWindowManager() {
    // Only a child still ours: a process ended and reaped may have passed its number on.
    if (std::find(children_.begin(), children_.end(), windowManager_) == children_.end()) {
        return;
    }
    // Stopped while it holds the server grabbed (as it does while it takes up a window), it would
    // stop every client with it: it is paused at a moment the server still answers.
    for (int attempt = 0; attempt < 20; ++attempt) {
        ::kill(windowManager_, SIGSTOP);
        int status = 0;
        ::waitpid(windowManager_, &status, WUNTRACED);  // stopped now, not only signalled
        if (serverAnswersWithin(std::chrono::milliseconds(500))) {
            return;
        }
        ::kill(windowManager_, SIGCONT);
        serverAnswersWithin(startTimeout);  // its grab ends
    }
    throw std::runtime_error("openbox could not be paused without holding the X server: " + diagnosis());
}

// A round trip with a deadline. The usual blocking call for a reply would hang here for as long as
// another client holds the server grabbed, so the request is sent and its reply is polled for.
// Events met on the way still go through note(), so none is missed in the counts.
bool XvfbDesktop::serverAnswersWithin(std::chrono::milliseconds wait) {
    const unsigned int sequence = xcb_get_input_focus(connection_).sequence;
    xcb_flush(connection_);
    const auto deadline = std::chrono::steady_clock::now() + wait;
    const int descriptor = xcb_get_file_descriptor(connection_);
    while (true) {
        // Reading the events reads what came with them: the reply too.
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
            note(event);
            std::free(event);
        }
        void* reply = nullptr;
        xcb_generic_error_t* error = nullptr;
        // Zero means that nothing has come yet. An error counts as an answer too, since the server
        // had to handle the request to send it.
        if (xcb_poll_for_reply(connection_, sequence, &reply, &error) != 0) {
            std::free(reply);
            std::free(error);
            return true;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (xcb_connection_has_error(connection_) != 0 || left.count() <= 0) {
            // The reply may still come later; xcb is told to throw it away instead of keeping it
            // for a caller that has given up.
            xcb_discard_reply(connection_, sequence);
            return false;
        }
        // Other traffic wakes this as well; the loop then looks again with the time that is left.
        pollfd ready{descriptor, POLLIN, 0};
        ::poll(&ready, 1, static_cast<int>(left.count()));
    }
}

void XvfbDesktop::resumeWindowManager() {
    // Only a child still ours: a process ended and reaped may have passed its number on.
    if (std::find(children_.begin(), children_.end(), windowManager_) != children_.end()) {
        ::kill(windowManager_, SIGCONT);
    }
}

// children_ is in the order of starting, and the server was the first to start, so walking it
// backwards reaches the server when its clients are gone.
void XvfbDesktop::killAll() {
    // Clients first, the window manager and the server last.
    for (auto child = children_.rbegin(); child != children_.rend(); ++child) {
        if (*child == server_) {
            endServer(*child);
            removeFilesOfServer(serverDisplay_, server_);
        } else {
            ::kill(-*child, SIGKILL);
            ::waitpid(*child, nullptr, 0);
        }
    }
    children_.clear();
    // No later comparison with server_ can then match a process that has ended.
    server_ = 0;
}

void XvfbDesktop::endServer(pid_t server) {
    // Ended by SIGTERM the server removes its socket and lock file; killed, it would leave them for
    // the next server to stumble on. One that does not end in time is killed all the same.
    constexpr std::chrono::milliseconds kGrace{5000};
    // A descriptor for the process turns readable when it exits, which gives a wait with a time
    // limit; waitpid has none.
    const int descriptor = static_cast<int>(::syscall(SYS_pidfd_open, server, 0));
    ::kill(-server, SIGTERM);
    bool ended = false;
    // Where the descriptor cannot be had, ended stays false and SIGKILL follows at once. killAll()
    // then removes the files the server may have left.
    if (descriptor >= 0) {
        pollfd exited{descriptor, POLLIN, 0};
        ended = ::poll(&exited, 1, static_cast<int>(kGrace.count())) > 0;
        ::close(descriptor);
    }
    if (!ended) {
        ::kill(-server, SIGKILL);
    }
    ::waitpid(server, nullptr, 0);
}

// Creates the atom when the server does not have it yet, and gives 0, which is no atom, when there
// is no reply. Each call is a round trip, so loops over windows look their atoms up beforehand.
std::uint32_t XvfbDesktop::atom(const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection_, xcb_intern_atom(connection_, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
        nullptr);
    std::uint32_t value = reply ? reply->atom : 0;
    std::free(reply);
    return value;
}

// Reads the first 32-bit value of a root property, and gives nothing when it is missing, empty or
// of another format. The type is not compared, because some of the properties asked for hold a
// window and not a cardinal.
std::optional<std::uint32_t> XvfbDesktop::rootCardinal(const char* name) {
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection_, xcb_get_property(connection_, 0, root_, atom(name), XCB_GET_PROPERTY_TYPE_ANY, 0, 1),
        nullptr);
    std::optional<std::uint32_t> value;
    if (reply != nullptr && reply->format == 32 && xcb_get_property_value_length(reply) >= 4) {
        value = *static_cast<std::uint32_t*>(xcb_get_property_value(reply));
    }
    std::free(reply);
    return value;
}

// The title is sent in 8-bit units, so the length counts bytes, not characters.
void XvfbDesktop::setTitle(std::uint32_t window, const std::string& title) {
    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window, atom("_NET_WM_NAME"), atom("UTF8_STRING"),
                        8, static_cast<std::uint32_t>(title.size()), title.data());
    xcb_flush(connection_);
}

// The property is the width, the height and then the pixels row by row: size 2 gives six values,
// 2, 2 and four times argb.
void XvfbDesktop::setIcon(std::uint32_t window, int size, std::uint32_t argb) {
    std::vector<std::uint32_t> values{static_cast<std::uint32_t>(size), static_cast<std::uint32_t>(size)};
    values.resize(2 + static_cast<std::size_t>(size) * static_cast<std::size_t>(size), argb);
    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window, atom("_NET_WM_ICON"), XCB_ATOM_CARDINAL, 32,
                        static_cast<std::uint32_t>(values.size()), values.data());
    xcb_flush(connection_);
}

void XvfbDesktop::setUrgent(std::uint32_t window) {
    // WM_HINTS: flags, input, initial state, icon pixmap, icon window, icon position, icon mask,
    // window group; only the urgency flag (1 << 8) is set.
    const std::uint32_t hints[9] = {1u << 8, 0, 0, 0, 0, 0, 0, 0, 0};
    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 32, 9,
                        hints);
    xcb_flush(connection_);
}

// The message goes to the root with both substructure masks, which is how it reaches the window
// manager. Returning means only that it was sent: the window manager decides, and a test has to
// wait for activeWindow() to change.
void XvfbDesktop::requestActive(std::uint32_t window) {
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = atom("_NET_ACTIVE_WINDOW");
    message.data.data32[0] = 2;  // from a pager
    message.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(connection_, 0, root_,
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(connection_);
}

// Text for the exceptions. With WNOHANG waitpid gives 0 for a child that has not ended, so a
// stopped one counts as running too.
std::string XvfbDesktop::diagnosis() {
    std::string text = "children:";
    for (pid_t child : children_) {
        int status = 0;
        text +=
            " " + std::to_string(child) + (::waitpid(child, &status, WNOHANG) == 0 ? " running" : " ended");
    }
    xcb_query_tree_reply_t* tree =
        xcb_query_tree_reply(connection_, xcb_query_tree(connection_, root_), nullptr);
    // A count of -1 tells that the server gave no answer, as distinct from a screen with no
    // windows.
    text += "; top-level windows: " + std::to_string(tree ? xcb_query_tree_children_length(tree) : -1);
    std::free(tree);
    return text;
}

// Asks for no data, only for the type, which is None when the property is missing. A property that
// is set but empty, such as a client list without windows, therefore counts as there.
bool XvfbDesktop::rootHas(const char* name) {
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection_, xcb_get_property(connection_, 0, root_, atom(name), XCB_GET_PROPERTY_TYPE_ANY, 0, 0),
        nullptr);
    const bool present = reply != nullptr && reply->type != XCB_ATOM_NONE;
    std::free(reply);
    return present;
}

// The property may be set and hold 0, which means that no window is active; that is given as
// nothing too.
std::optional<std::uint32_t> XvfbDesktop::activeWindow() {
    auto window = rootCardinal("_NET_ACTIVE_WINDOW");
    return window && *window != 0 ? window : std::nullopt;
}

std::optional<std::uint32_t> XvfbDesktop::currentDesktop() {
    return rootCardinal("_NET_CURRENT_DESKTOP");
}

std::optional<std::uint32_t> XvfbDesktop::numberOfDesktops() {
    return rootCardinal("_NET_NUMBER_OF_DESKTOPS");
}

// The limit of 4096 counts 32-bit units, so as many windows, while the length of the value is in
// bytes: 12 bytes are 3 windows. A missing property gives an empty list, the same as one with no
// windows.
std::vector<std::uint32_t> XvfbDesktop::clientList() {
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection_,
        xcb_get_property(connection_, 0, root_, atom("_NET_CLIENT_LIST"), XCB_ATOM_WINDOW, 0, 4096), nullptr);
    std::vector<std::uint32_t> windows;
    if (reply != nullptr && reply->format == 32) {
        const auto* values = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
        windows.assign(values, values + xcb_get_property_value_length(reply) / 4);
    }
    std::free(reply);
    return windows;
}

// Returns the first listed window whose title is exactly this one, out of up to 4096 bytes read. A
// window that is destroyed between the list and the question gives no reply and is passed over.
std::optional<std::uint32_t> XvfbDesktop::clientTitled(const std::string& title) {
    xcb_get_property_reply_t* list = xcb_get_property_reply(
        connection_,
        xcb_get_property(connection_, 0, root_, atom("_NET_CLIENT_LIST"), XCB_ATOM_WINDOW, 0, 4096), nullptr);
    std::optional<std::uint32_t> found;
    if (list != nullptr && list->format == 32) {
        auto* windows = static_cast<std::uint32_t*>(xcb_get_property_value(list));
        const int count = xcb_get_property_value_length(list) / 4;
        const std::uint32_t name = atom("_NET_WM_NAME");
        for (int index = 0; index < count && !found; ++index) {
            xcb_get_property_reply_t* reply = xcb_get_property_reply(
                connection_,
                xcb_get_property(connection_, 0, windows[index], name, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024),
                nullptr);
            if (reply != nullptr &&
                std::string(static_cast<const char*>(xcb_get_property_value(reply)),
                            static_cast<std::size_t>(xcb_get_property_value_length(reply))) == title) {
                found = windows[index];
            }
            std::free(reply);
        }
    }
    std::free(list);
    return found;
}

// The condition is tested before any waiting, so one that already holds succeeds even with no time
// left, and false is returned only after a failed test. It can run many times and make requests of
// its own, so it must bear being repeated.
bool XvfbDesktop::waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    while (!condition()) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) {
            return false;
        }
        // Every root property change wakes the wait, unless the condition's own requests already
        // read that event off the socket into xcb's queue: then the socket stays quiet, so the
        // wait also looks again every 50 ms rather than sleeping to the deadline.
        bool queued = false;
        // Events found in the queue may be the change waited for, so the sleep is left out and the
        // condition tested again at once.
        while (xcb_generic_event_t* event = xcb_poll_for_queued_event(connection_)) {
            queued = true;
            note(event);
            std::free(event);
        }
        if (!queued) {
            pollfd descriptor{xcb_get_file_descriptor(connection_), POLLIN, 0};
            ::poll(&descriptor, 1, static_cast<int>(std::min<long long>(left, 50)));
        }
        // Takes what has arrived off the socket; left there, it would make the next poll return at
        // once, again and again.
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
            note(event);
            std::free(event);
        }
    }
    return true;
}

void XvfbDesktop::note(const void* received) {
    const auto* event = static_cast<const xcb_generic_event_t*>(received);
    // The top bit marks an event sent by another client, so it is masked off before the type is
    // compared. Errors have type 0 and fall out here as well.
    if ((event->response_type & 0x7F) != XCB_PROPERTY_NOTIFY) {
        return;
    }
    const auto* notify = static_cast<const xcb_property_notify_event_t*>(received);
    // Only settings count, not deletions: a property that is deleted and then set again moves its
    // counter by one.
    if (notify->window == root_ && notify->state == XCB_PROPERTY_NEW_VALUE) {
        ++rootPropertySets_[notify->atom];
    }
}

void XvfbDesktop::readEvents() {
    // A round trip first: everything the server sent before its reply is then in.
    std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
        note(event);
        std::free(event);
    }
}

// Succeeds once a new openbox has announced itself and lists each window that was listed before.
// Windows may be added in the meantime, but one of the old ones closing keeps this from
// succeeding. `meanwhile` runs at each look, so it may be called many times.
bool XvfbDesktop::restartWindowManager(std::chrono::milliseconds timeout,
                                       const std::function<void()>& meanwhile) {
    // Announcements of the old openbox that are still on their way are counted first; otherwise
    // one of them would pass for the new one.
    readEvents();
    const std::uint32_t check = atom("_NET_SUPPORTING_WM_CHECK");
    const int announced = rootPropertySets_[check];
    const std::vector<std::uint32_t> before = clientList();
    if (run({requireProgram("openbox"), "--restart"}) != 0) {
        return false;
    }
    // The new openbox may reuse its predecessor's check window number: only the property being set
    // again tells it has come. It announces itself before it takes up the windows.
    return waitUntil(
        [&] {
            if (meanwhile) {
                meanwhile();
            }
            // The counter moves only through note(), which waitUntil() calls for the events it
            // reads between two looks.
            if (rootPropertySets_[check] == announced) {
                return false;
            }
            const std::vector<std::uint32_t> now = clientList();
            return std::all_of(before.begin(), before.end(), [&](std::uint32_t window) {
                return std::find(now.begin(), now.end(), window) != now.end();
            });
        },
        timeout);
}

// False at once when no window manager has announced itself. The check window is noted before
// openbox is told to leave, because its end is the sign waited for.
bool XvfbDesktop::stopWindowManager(std::chrono::milliseconds timeout) {
    const std::optional<std::uint32_t> check = rootCardinal("_NET_SUPPORTING_WM_CHECK");
    if (!check || run({requireProgram("openbox"), "--exit"}) != 0) {
        return false;
    }
    return waitUntil(
        [&] {
            auto* attributes = xcb_get_window_attributes_reply(
                connection_, xcb_get_window_attributes(connection_, *check), nullptr);
            // Asking for the attributes of a destroyed window is an error, which comes back as no
            // reply.
            const bool checkWindowGone = attributes == nullptr;
            std::free(attributes);
            return checkWindowGone && clientList().empty();
        },
        timeout);
}

// The tray of screen 0 is whichever window owns this selection.
std::optional<std::uint32_t> XvfbDesktop::trayOwner() {
    const std::string name = "_NET_SYSTEM_TRAY_S0";
    auto* reply = xcb_get_selection_owner_reply(
        connection_, xcb_get_selection_owner(connection_, atom(name.c_str())), nullptr);
    std::optional<std::uint32_t> owner;
    if (reply != nullptr && reply->owner != XCB_NONE) {
        owner = reply->owner;
    }
    std::free(reply);
    return owner;
}

// Asked of the server each time, so that a change of the screen's size is followed.
RootRect XvfbDesktop::screenRect() {
    auto* geometry = xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, root_), nullptr);
    RootRect rect;
    if (geometry != nullptr) {
        rect = RootRect{0, 0, geometry->width, geometry->height};
    }
    std::free(geometry);
    return rect;
}

// The property holds four values for each desktop, and the offset counts 32-bit units: desktop 1
// is read from unit 4. Four values are 16 bytes; with fewer, as when no window manager has set it,
// the whole screen is the result.
RootRect XvfbDesktop::workArea() {
    const std::uint32_t desktop = currentDesktop().value_or(0);
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection_,
        xcb_get_property(connection_, 0, root_, atom("_NET_WORKAREA"), XCB_ATOM_CARDINAL, desktop * 4, 4),
        nullptr);
    RootRect area = screenRect();
    if (reply != nullptr && reply->format == 32 && xcb_get_property_value_length(reply) >= 16) {
        const auto* values = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
        area = RootRect{static_cast<int>(values[0]), static_cast<int>(values[1]), static_cast<int>(values[2]),
                        static_cast<int>(values[3])};
    }
    std::free(reply);
    return area;
}

// The position in a window's geometry is relative to its parent, which is the frame for a managed
// window. Its own corner is therefore translated to the root: a client at 5, 25 within a frame at
// 100, 100 is at 105, 125.
RootRect XvfbDesktop::placeOf(std::uint32_t window) {
    auto* geometry = xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window), nullptr);
    auto* translated = xcb_translate_coordinates_reply(
        connection_, xcb_translate_coordinates(connection_, window, root_, 0, 0), nullptr);
    RootRect rect;
    if (geometry != nullptr && translated != nullptr) {
        rect = RootRect{translated->dst_x, translated->dst_y, geometry->width, geometry->height};
    }
    std::free(geometry);
    std::free(translated);
    return rect;
}

// Widens the client's rectangle by its frame. With extents 1, 1, 20 and 5, a window of 300×200 at
// (101, 120) becomes 302×225 at (100, 100). Without the property the bare rectangle is returned.
RootRect XvfbDesktop::framedPlaceOf(std::uint32_t window) {
    RootRect rect = placeOf(window);
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection_,
        xcb_get_property(connection_, 0, window, atom("_NET_FRAME_EXTENTS"), XCB_ATOM_CARDINAL, 0, 4), nullptr);
    if (reply != nullptr && reply->format == 32 && xcb_get_property_value_length(reply) >= 16) {
        // left, right, top, bottom
        const auto* extents = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
        rect.x -= static_cast<int>(extents[0]);
        rect.y -= static_cast<int>(extents[2]);
        rect.width += static_cast<int>(extents[0] + extents[1]);
        rect.height += static_cast<int>(extents[2] + extents[3]);
    }
    std::free(reply);
    return rect;
}

// Viewable means that the window and its ancestors are mapped; it may still be covered. A window
// that is gone gives no reply and counts as not viewable.
bool XvfbDesktop::viewable(std::uint32_t window) {
    auto* reply =
        xcb_get_window_attributes_reply(connection_, xcb_get_window_attributes(connection_, window), nullptr);
    const bool result = reply != nullptr && reply->map_state == XCB_MAP_STATE_VIEWABLE;
    std::free(reply);
    return result;
}

// One look, not a wait until the window has settled: the place is returned when each check holds,
// otherwise nothing, with the first reason in `unsettled`. The picture is taken last, since pixels
// read from the screen are the window's own only if it is in place and uncovered.
std::optional<RootRect> XvfbDesktop::settledOnTop(std::uint32_t window,
                                                  const Settled& expected,
                                                  std::string* unsettled) {
    const auto notYet = [&](const std::string& what) -> std::optional<RootRect> {
        if (unsettled != nullptr) {
            *unsettled = "window " + std::to_string(window) + " " + what;
        }
        return std::nullopt;
    };
    if (!viewable(window)) {
        return notYet("is not viewable");
    }
    // Compared with the place after the window manager has caught up: a difference means that the
    // window was still being moved or framed.
    const RootRect before = framedPlaceOf(window);
    if (!windowManagerCaughtUp(std::chrono::seconds(2))) {
        return notYet("waits for the window manager, which has not caught up");
    }
    const RootRect place = placeOf(window);
    if (!viewable(window)) {
        return notYet("is no longer viewable");
    }
    if (const RootRect after = framedPlaceOf(window); after != before) {
        return notYet("moved from " + describe(before) + " to " + describe(after));
    }
    if (const auto above = windowAbove(window)) {
        return notYet("is covered by window " + std::to_string(*above));
    }
    // The server's input focus and the window manager's active window are two separate records
    // that change at different moments, so both have to name this window.
    if (expected.focused) {
        auto* focus = xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr);
        const std::uint32_t holder = focus != nullptr ? focus->focus : XCB_NONE;
        std::free(focus);
        if (holder != window) {
            return notYet("does not hold the keyboard focus (window " + std::to_string(holder) + " does)");
        }
        if (const auto active = activeWindow(); active != window) {
            return notYet("is not the active window (window " + std::to_string(active.value_or(0)) + " is)");
        }
    }
    const platform::Bitmap picture = capture(place);
    // The test's own check replaces the general one when it is given. The general one cannot tell
    // a window drawn in a single colour from one not drawn yet.
    const bool drawn = expected.drawn ? expected.drawn(picture) : showsSomething(picture);
    if (!drawn) {
        return notYet("at " + describe(place) + " does not show its picture yet");
    }
    return place;
}

// With no window manager of ours running there is nothing to wait for, and the answer is true.
bool XvfbDesktop::windowManagerCaughtUp(std::chrono::milliseconds timeout) {
    if (windowManager_ == 0 ||
        std::find(children_.begin(), children_.end(), windowManager_) == children_.end()) {
        return true;
    }
    // Made once and used again by later calls. It is never mapped, takes input only and lies
    // outside the screen, so it does not disturb the stack or the picture.
    if (catchUpWindow_ == 0) {
        catchUpWindow_ = xcb_generate_id(connection_);
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, catchUpWindow_, root_, -10, -10, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    }
    // The window manager reads what the server sends it in order and answers a request for frame
    // extents by setting them: once they are set, what came to it before the request is handled.
    const std::uint32_t extents = atom("_NET_FRAME_EXTENTS");
    // Removes the answer to an earlier call, which would otherwise be taken for the answer to this
    // one.
    xcb_delete_property(connection_, catchUpWindow_, extents);
    xcb_client_message_event_t request{};
    request.response_type = XCB_CLIENT_MESSAGE;
    request.format = 32;
    request.window = catchUpWindow_;
    request.type = atom("_NET_REQUEST_FRAME_EXTENTS");
    xcb_send_event(connection_, 0, root_,
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&request));
    xcb_flush(connection_);
    // Property events are selected on the root and not on this window, so the answer itself need
    // not wake the wait; the look every 50 ms finds it.
    return waitUntil(
        [&] {
            xcb_get_property_reply_t* reply = xcb_get_property_reply(
                connection_,
                xcb_get_property(connection_, 0, catchUpWindow_, extents, XCB_GET_PROPERTY_TYPE_ANY, 0, 4),
                nullptr);
            const bool answered = reply != nullptr && reply->type != XCB_ATOM_NONE;
            std::free(reply);
            return answered;
        },
        timeout);
}

// Gives the topmost viewable window that overlaps this one, or nothing when none does. Nothing
// also comes back when the server cannot answer for the window or the root.
std::optional<std::uint32_t> XvfbDesktop::windowAbove(std::uint32_t window) {
    // The top-level window that holds it: the window manager's frame of a managed window.
    std::uint32_t topLevel = window;
    while (true) {
        xcb_query_tree_reply_t* tree =
            xcb_query_tree_reply(connection_, xcb_query_tree(connection_, topLevel), nullptr);
        if (tree == nullptr) {
            return std::nullopt;
        }
        const std::uint32_t parent = tree->parent;
        std::free(tree);
        // XCB_NONE is the parent of the root itself.
        if (parent == root_ || parent == XCB_NONE) {
            break;
        }
        topLevel = parent;
    }
    const RootRect place = placeOf(window);
    xcb_query_tree_reply_t* tree =
        xcb_query_tree_reply(connection_, xcb_query_tree(connection_, root_), nullptr);
    if (tree == nullptr) {
        return std::nullopt;
    }
    // The root's children from the bottom of the stack to its top.
    const std::vector<std::uint32_t> stack(
        xcb_query_tree_children(tree), xcb_query_tree_children(tree) + xcb_query_tree_children_length(tree));
    std::free(tree);
    std::optional<std::uint32_t> above;
    auto at = std::find(stack.begin(), stack.end(), topLevel);
    // Starts right above the window's own top-level window, so neither that nor anything below
    // counts. If it has left the stack meanwhile, the loop does not run.
    for (auto sibling = at == stack.end() ? at : std::next(at); sibling != stack.end(); ++sibling) {
        if (!viewable(*sibling)) {
            continue;
        }
        const RootRect other = placeOf(*sibling);
        // The comparisons are strict, so a window whose x equals the other's right() touches it
        // without covering it.
        const bool overlaps = other.x < place.right() && place.x < other.right() &&
                              other.y < place.bottom() && place.y < other.bottom();
        if (overlaps) {
            // The loop goes on after a match, so the last one kept is the highest in the stack.
            above = *sibling;
        }
    }
    return above;
}

// Needs a running window manager, which supplies the work area and the client list that are waited
// for. The work area must lose height, so `edge` has to be the top or the bottom: a panel at a
// side would take width instead.
void XvfbDesktop::startTray(const std::string& edge) {
    const std::string trayer = requireProgram("trayer");
    // Icons on the right end of a 24-pixel panel as wide as its icons, its strip kept free of
    // windows (a dock with a strut), as a person's panel is.
    spawn({trayer, "--edge", edge, "--align", "right", "--widthtype", "request", "--height", "24",
           "--SetDockType", "true", "--SetPartialStrut", "true", "--expand", "true", "--tint", "0x404040",
           "--transparent", "false"});
    const RootRect screen = screenRect();
    const bool up = waitUntil(
        [&] {
            const RootRect area = workArea();
            // Owning the selection alone is not enough: the strut must have reached the work area
            // and the panel must be on the screen, or a test would measure a desktop that is still
            // changing.
            return trayOwner().has_value() && area.height < screen.height && trayPlace().has_value();
        },
        startTimeout);
    if (!up) {
        throw std::runtime_error("trayer did not come up as the system tray at the " + edge +
                                 " edge: " + diagnosis());
    }
}

// Waits for two signs in turn: the selection of the compositing manager is owned, and then each
// viewable top-level window has been redirected.
void XvfbDesktop::startCompositor() {
    const std::string compositor = requireProgram("xcompmgr");
    spawn({compositor});
    const bool up = waitUntil(
        [&] {
            auto* reply = xcb_get_selection_owner_reply(
                connection_, xcb_get_selection_owner(connection_, atom("_NET_WM_CM_S0")), nullptr);
            const bool owned = reply != nullptr && reply->owner != XCB_NONE;
            std::free(reply);
            return owned;
        },
        startTimeout);
    if (!up) {
        throw std::runtime_error("xcompmgr did not come up as the compositing manager: " + diagnosis());
    }
    // It owns the selection before it redirects the windows: until then a window mapped is not
    // composited at all.
    std::free(xcb_composite_query_version_reply(
        connection_, xcb_composite_query_version(connection_, XCB_COMPOSITE_MAJOR_VERSION, XCB_COMPOSITE_MINOR_VERSION),
        nullptr));
    // redirected() uses a Composite request, and the exchange of versions above has to come before
    // it on this connection.
    const bool redirecting = waitUntil(
        [&] {
            auto* tree = xcb_query_tree_reply(connection_, xcb_query_tree(connection_, root_), nullptr);
            if (tree == nullptr) {
                return false;
            }
            const auto* children = xcb_query_tree_children(tree);
            const int count = xcb_query_tree_children_length(tree);
            bool all = true;
            for (int index = 0; index < count && all; ++index) {
                // Unmapped windows are passed over, since they have no pixmap to name even under a
                // compositor and would keep the wait from ending.
                all = !viewable(children[index]) || redirected(children[index]);
            }
            std::free(tree);
            return all;
        },
        startTimeout);
    if (!redirecting) {
        throw std::runtime_error("xcompmgr did not redirect the windows on the screen: " + diagnosis());
    }
}

bool XvfbDesktop::redirected(std::uint32_t window) {
    // Only a redirected window that is viewable has a pixmap of its own to name.
    const std::uint32_t pixmap = xcb_generate_id(connection_);
    // The checked form hands the error back here; unchecked, it would turn up later among the
    // events.
    if (xcb_generic_error_t* error =
            xcb_request_check(connection_, xcb_composite_name_window_pixmap_checked(connection_, window, pixmap))) {
        std::free(error);
        return false;
    }
    // Gives the name back; while it exists the server keeps the pixmap, even after the window is
    // gone.
    xcb_free_pixmap(connection_, pixmap);
    return true;
}

std::optional<RootRect> XvfbDesktop::trayPlace() {
    // The panel is the dock among the window manager's clients.
    xcb_get_property_reply_t* list = xcb_get_property_reply(
        connection_,
        xcb_get_property(connection_, 0, root_, atom("_NET_CLIENT_LIST"), XCB_ATOM_WINDOW, 0, 4096), nullptr);
    std::optional<RootRect> found;
    if (list != nullptr && list->format == 32) {
        const auto* windows = static_cast<const std::uint32_t*>(xcb_get_property_value(list));
        const int count = xcb_get_property_value_length(list) / 4;
        const std::uint32_t dock = atom("_NET_WM_WINDOW_TYPE_DOCK");
        for (int index = 0; index < count && !found; ++index) {
            xcb_get_property_reply_t* type = xcb_get_property_reply(
                connection_,
                xcb_get_property(connection_, 0, windows[index], atom("_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, 0, 8),
                nullptr);
            // Only the first type a window gives, the one it prefers, is compared. A dock that is
            // not viewable yet is passed over, so startTray() goes on waiting for it.
            if (type != nullptr && type->format == 32 && xcb_get_property_value_length(type) >= 4 &&
                *static_cast<const std::uint32_t*>(xcb_get_property_value(type)) == dock &&
                viewable(windows[index])) {
                found = placeOf(windows[index]);
            }
            std::free(type);
        }
    }
    std::free(list);
    return found;
}

// Nothing means that the server could not tell; a process with no connection to it gives 0. The
// bytes of all connections of the process are added up.
std::optional<std::uint64_t> XvfbDesktop::pixmapBytesOf(pid_t process) {
    // xcb shuts the connection down when a request of a missing extension is sent, so its presence
    // is checked first.
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection_, &xcb_res_id);
    if (extension == nullptr || extension->present == 0) {
        return std::nullopt;
    }
    // The server knows the process of each local client; every client of this one counts.
    xcb_res_client_id_spec_t everyClient{0, XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID};
    xcb_res_query_client_ids_reply_t* ids =
        xcb_res_query_client_ids_reply(connection_, xcb_res_query_client_ids(connection_, 1, &everyClient), nullptr);
    if (ids == nullptr) {
        return std::nullopt;
    }
    std::vector<std::uint32_t> clients;
    for (auto it = xcb_res_query_client_ids_ids_iterator(ids); it.rem > 0; xcb_res_client_id_value_next(&it)) {
        if (xcb_res_client_id_value_value_length(it.data) >= 1 &&
            static_cast<pid_t>(*xcb_res_client_id_value_value(it.data)) == process) {
            clients.push_back(it.data->spec.client);
        }
    }
    std::free(ids);
    std::optional<std::uint64_t> total = 0;
    for (std::uint32_t client : clients) {
        xcb_res_query_client_pixmap_bytes_reply_t* bytes = xcb_res_query_client_pixmap_bytes_reply(
            connection_, xcb_res_query_client_pixmap_bytes(connection_, client), nullptr);
        // A client that left after the list was made could not be counted, and a partial sum would
        // mislead. Below, bytes_overflow holds the upper 32 bits: 1 there and 16 in bytes make
        // 4294967312.
        if (bytes == nullptr) {
            return std::nullopt;
        }
        *total += (static_cast<std::uint64_t>(bytes->bytes_overflow) << 32) | bytes->bytes;
        std::free(bytes);
    }
    return total;
}

// Reads from the root, so the picture is what the screen shows in that rectangle, including
// windows that cover the one meant.
platform::Bitmap XvfbDesktop::capture(const RootRect& rect) {
    auto* reply = xcb_get_image_reply(
        connection_,
        xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, root_, static_cast<std::int16_t>(rect.x),
                      static_cast<std::int16_t>(rect.y), static_cast<std::uint16_t>(rect.width),
                      static_cast<std::uint16_t>(rect.height), ~0u),
        nullptr);
    // Opaque black in the size asked for is what remains when the server refuses, as it does for a
    // rectangle that reaches beyond the screen. showsSomething() then finds nothing in it.
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(rect.width) * static_cast<std::size_t>(rect.height),
                                      0xFF000000u);
    if (reply != nullptr) {
        const auto* data = reinterpret_cast<const std::uint32_t*>(xcb_get_image_data(reply));
        // Bounded by both sizes, so neither the reply nor the picture is overrun. The division by
        // 4 fits the 32 bits in which a pixel of the 24-bit screen arrives.
        const std::size_t count =
            std::min(pixels.size(), static_cast<std::size_t>(xcb_get_image_data_length(reply)) / 4);
        for (std::size_t i = 0; i < count; ++i) {
            // The top byte carries no colour at this depth and is made opaque: 0x00123456 becomes
            // 0xFF123456.
            pixels[i] = 0xFF000000u | (data[i] & 0xFFFFFFu);
        }
    }
    std::free(reply);
    return platform::Bitmap::fromPixels(rect.width, rect.height, std::move(pixels));
}

platform::Bitmap XvfbDesktop::captureScreen() {
    return capture(screenRect());
}

// Makes the folder with its parents if needed. Folder "out" and name "menu" give "out/menu.png"; a
// failed write throws with the reason from writePNG.
std::string XvfbDesktop::saveScreenshot(const std::string& folder, const std::string& name) {
    std::filesystem::create_directories(folder);
    const std::string path = folder + "/" + name + ".png";
    std::string error;
    if (!platform::render::writePNG(captureScreen(), path, &error)) {
        throw std::runtime_error("cannot write the screenshot " + path + ": " + error);
    }
    return path;
}

}  // namespace velmar::testing
