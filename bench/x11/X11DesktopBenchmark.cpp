// Window tracking over a real X server: one private Xvfb with openbox and 200 client windows
// (10 clients of 20 windows each), tracked by the program's own tracking composition. Times are
// wall-clock (the X server and window manager run in their own processes); the program's work runs
// in the dispatch layer's deterministic mode, with the tracker's delayed re-reads let run at once.
//
//   StartToSettledModel  connecting, loading the 200 windows into the model and starting tracking
//                        until every window is in the most-recently-used order
//   TitleChange          a client's new _NET_WM_NAME until the tracked window has that title
//   Activation           a pager's activation request until the window is first in the order
//   KeyPressToAction     Super+Tab typed through XTest until the hotkey framework has run the
//                        action bound to Command-Tab
//
// Intake of many windows of one client, each run on a desktop of its own (counters: the program's
// CPU seconds and its resident memory in MB at the end, and what the run added to it):
//
//   IntakePresentAtStart/N    N windows open before the program starts, until all are tracked
//   IntakeArrivingWhileRunning/N
//                             the program runs on an empty desktop; one client opens N windows,
//                             until all are tracked
//   TitleStorm                one window's title changed 100,000 times as fast as the server
//                             takes it, until the last title is tracked
#include <benchmark/benchmark.h>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>
#include <xcb/xtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "Application/Testing/WindowTrackingHarness.h"
#include "Application/Testing/X11/XvfbDesktop.h"
#include "Frameworks/Hotkey/EventTap/EventTapHandler.h"
#include "Frameworks/Hotkey/EventTap/HotkeyEventChannel.h"
#include "Frameworks/Hotkey/EventTap/KeyboardEventTapInstaller.h"
#include "Frameworks/Hotkey/Registry/HotkeyActionRegistry.h"
#include "Frameworks/Hotkey/Testing/RecordingHotkeyAction.h"
#include "Platform/Backend/DesktopBackend.h"
#include "Platform/Events/KeyCodes.h"
#include "Platform/Headless/HeadlessDesktop.h"
#include "Support/Dispatch/Deterministic.h"
#include "Support/Logging/NullLogger.h"
#include "bench/x11/BenchVelmar.h"

namespace {

using namespace std::chrono_literals;
namespace backend = platform::backend;
using velmar::testing::WindowTrackingHarness;
using velmar::testing::XvfbDesktop;

constexpr int kClients = 10;
constexpr int kWindowsPerClient = 20;
constexpr int kWindows = kClients * kWindowsPerClient;

std::string titleOf(int client, int window) {
    return "Document " + std::to_string(window) + " of client " + std::to_string(client);
}

// The desktop with its 200 windows, made once for the whole program and ended at its exit.
XvfbDesktop& desktop() {
    static std::unique_ptr<XvfbDesktop> made = [] {
        auto x = std::make_unique<XvfbDesktop>(2);
        for (int client = 0; client < kClients; ++client) {
            std::vector<std::string> arguments = {velmar::testing::testClientPath(),
                                                  "Client" + std::to_string(client)};
            for (int window = 0; window < kWindowsPerClient; ++window) {
                arguments.push_back(titleOf(client, window));
            }
            x->spawn(arguments);
        }
        if (!x->waitUntil(
                [&] { return x->clientTitled(titleOf(kClients - 1, kWindowsPerClient - 1)).has_value(); },
                60s)) {
            throw std::runtime_error("the benchmark's clients were not managed");
        }
        return x;
    }();
    return *made;
}

// Applies the X server's reports and runs the program's work until `done`.
template <typename Done>
bool pumpUntil(Done done, std::chrono::milliseconds timeout = 30s) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // The program's time goes as the real time does, as in the program itself: what it delays or
    // paces waits as long as it would there.
    auto last = std::chrono::steady_clock::now();
    // `done` reads the whole model; asked after every event it would cost as much as the program
    // for a long intake, so it is asked every 25 ms when the program is idle, else every 100 ms.
    auto asked = last - std::chrono::hours(1);
    while (true) {
        dispatch::runUntilIdle();
        const auto now = std::chrono::steady_clock::now();
        dispatch::advance(std::chrono::duration_cast<dispatch::Duration>(now - last));
        last = now;
        const bool worked = dispatch::runUntilIdle() > 0;
        if (now - asked >= (worked ? 100ms : 25ms)) {
            asked = now;
            if (done()) {
                return true;
            }
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        backend::realDesktop()->processEvents(20ms);
    }
}

struct Tracking {
    dispatch::DeterministicScope scope;
    std::unique_ptr<WindowTrackingHarness> harness;

    explicit Tracking(XvfbDesktop& x) {
        std::string error = backend::start(backend::Kind::x11, {x.display(), [](const std::string&) {}});
        if (!error.empty()) {
            throw std::runtime_error(error);
        }
        harness = std::make_unique<WindowTrackingHarness>(logging::Level::error);
        harness->start();
    }
    ~Tracking() {
        harness.reset();
        backend::stop();
    }
    std::size_t tracked() { return harness->lastFocusWindowDataStore->sortedWindows().size(); }
    // Whether the program tracks `count` windows, asked cheaply first of the desktop's model (the
    // order of use is a copy of every window, too costly to take each time an intake is looked at).
    bool tracks(std::size_t count) {
        const std::size_t modelled = platform::headless::HeadlessDesktop::shared().read(
            [](const platform::headless::DesktopState& state) { return state.windows.size(); });
        return modelled >= count && tracked() == count;
    }
    std::string firstTitle() {
        auto windows = harness->lastFocusWindowDataStore->sortedWindows();
        return windows.empty() ? std::string() : windows.front().second->title;
    }
    bool hasTitle(const std::string& title) {
        for (const auto& [process, window] : harness->lastFocusWindowDataStore->sortedWindows()) {
            if (window->title == title) {
                return true;
            }
        }
        return false;
    }
};

void StartToSettledModel(benchmark::State& state) {
    XvfbDesktop& x = desktop();
    for (auto _ : state) {
        Tracking tracking(x);
        if (!pumpUntil([&] { return tracking.tracked() == static_cast<std::size_t>(kWindows); })) {
            state.SkipWithError("the model did not settle");
            return;
        }
    }
    state.counters["windows"] = kWindows;
}
BENCHMARK(StartToSettledModel)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void TitleChange(benchmark::State& state) {
    XvfbDesktop& x = desktop();
    Tracking tracking(x);
    pumpUntil([&] { return tracking.tracked() == static_cast<std::size_t>(kWindows); });
    const std::uint32_t window = *x.clientTitled(titleOf(3, 7));
    int round = 0;
    for (auto _ : state) {
        const std::string title = "Renamed " + std::to_string(++round);
        x.setTitle(window, title);
        if (!pumpUntil([&] { return tracking.hasTitle(title); })) {
            state.SkipWithError("the title change was not seen");
            return;
        }
    }
    x.setTitle(window, titleOf(3, 7));
}
BENCHMARK(TitleChange)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

void Activation(benchmark::State& state) {
    XvfbDesktop& x = desktop();
    Tracking tracking(x);
    pumpUntil([&] { return tracking.tracked() == static_cast<std::size_t>(kWindows); });
    const std::vector<std::string> titles = {titleOf(2, 5), titleOf(8, 11)};
    const std::vector<std::uint32_t> windows = {*x.clientTitled(titles[0]), *x.clientTitled(titles[1])};
    int round = 0;
    for (auto _ : state) {
        const int which = round++ % 2;
        x.requestActive(windows[which]);
        if (!pumpUntil([&] { return tracking.firstTitle() == titles[which]; })) {
            state.SkipWithError("the activation was not seen");
            return;
        }
    }
}
BENCHMARK(Activation)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

void KeyPressToAction(benchmark::State& state) {
    XvfbDesktop& x = desktop();
    Tracking tracking(x);
    pumpUntil([&] { return tracking.tracked() == static_cast<std::size_t>(kWindows); });
    auto log = std::make_shared<logging::NullLogger>();
    auto registry = std::make_shared<hotkey::HotkeyActionRegistry>();
    auto channel = std::make_shared<hotkey::HotkeyEventChannel>();
    channel->startServerReceiver();
    channel->startClientReceiver();
    channel->dispatchAll();
    auto handler = std::make_shared<hotkey::EventTapHandler>(registry, channel, log);
    auto installer = std::make_shared<hotkey::KeyboardEventTapInstaller>(handler, log);
    installer->install();
    auto action = std::make_shared<hotkey::RecordingHotkeyAction>();
    registry->registerAction(action,
                             hotkey::HotkeyModel(platform::events::maskCommand, platform::events::keys::tab));

    // The keyboard as XTest drives it: Super and Tab by their key numbers.
    xcb_connection_t* connection = xcb_connect(x.display().c_str(), nullptr);
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(connection);
    xcb_keycode_t* super = xcb_key_symbols_get_keycode(symbols, 0xffeb);
    xcb_keycode_t* tab = xcb_key_symbols_get_keycode(symbols, 0xff09);
    auto press = [&](xcb_keycode_t key, bool down) {
        xcb_test_fake_input(connection, down ? XCB_KEY_PRESS : XCB_KEY_RELEASE, key, XCB_CURRENT_TIME, root,
                            0, 0, 0);
    };
    std::size_t done = 0;
    for (auto _ : state) {
        press(*super, true);
        press(*tab, true);
        press(*tab, false);
        press(*super, false);
        xcb_flush(connection);
        ++done;
        if (!pumpUntil([&] { return action->count() == done; })) {
            state.SkipWithError("the hotkey's action did not run");
            break;
        }
    }
    std::free(super);
    std::free(tab);
    xcb_key_symbols_free(symbols);
    xcb_disconnect(connection);
}
BENCHMARK(KeyPressToAction)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

// The program's own CPU time (every thread) and resident size.
double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& time) { return static_cast<double>(time.tv_sec) + time.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double residentMegabytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

std::vector<std::string> oneClientWindows(int count) {
    std::vector<std::string> arguments = {velmar::testing::testClientPath(), "Many"};
    for (int window = 0; window < count; ++window) {
        arguments.push_back("Win " + std::to_string(window));
    }
    return arguments;
}

// Wall-clock time from `start` to now as the iteration's time; the program's CPU time and memory.
void reportCost(benchmark::State& state,
                std::chrono::steady_clock::time_point start,
                double cpuBefore,
                double residentBefore) {
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    state.counters["windows"] = static_cast<double>(state.range(0));
    state.counters["cpu_s"] = cpuSeconds() - cpuBefore;
    state.counters["rss_MB"] = residentMegabytes();
    state.counters["rss_added_MB"] = residentMegabytes() - residentBefore;
}

void IntakePresentAtStart(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        XvfbDesktop x(1);
        x.spawn(oneClientWindows(count));
        if (!x.waitUntil([&] { return x.clientTitled("Win " + std::to_string(count - 1)).has_value(); },
                         300s)) {
            state.SkipWithError("the client's windows were not managed");
            return;
        }
        const double cpu = cpuSeconds();
        const double resident = residentMegabytes();
        const auto start = std::chrono::steady_clock::now();
        Tracking tracking(x);
        if (!pumpUntil([&] { return tracking.tracks(static_cast<std::size_t>(count)); }, 900s)) {
            state.SkipWithError("the model did not settle");
            return;
        }
        reportCost(state, start, cpu, resident);
    }
}
BENCHMARK(IntakePresentAtStart)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(3000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);

void IntakeArrivingWhileRunning(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        XvfbDesktop x(1);
        Tracking tracking(x);
        pumpUntil([] { return true; });
        const double cpu = cpuSeconds();
        const double resident = residentMegabytes();
        const auto start = std::chrono::steady_clock::now();
        x.spawn(oneClientWindows(count));
        if (!pumpUntil([&] { return tracking.tracks(static_cast<std::size_t>(count)); }, 900s)) {
            state.SkipWithError("the model did not settle");
            return;
        }
        reportCost(state, start, cpu, resident);
    }
}
BENCHMARK(IntakeArrivingWhileRunning)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(3000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);

void TitleStorm(benchmark::State& state) {
    constexpr int kChanges = 100000;
    XvfbDesktop& x = desktop();
    Tracking tracking(x);
    pumpUntil([&] { return tracking.tracked() == static_cast<std::size_t>(kWindows); });
    const std::uint32_t window = *x.clientTitled(titleOf(4, 2));
    for (auto _ : state) {
        const double resident = residentMegabytes();
        for (int change = 0; change < kChanges; ++change) {
            x.setTitle(window, "Storm " + std::to_string(change));
        }
        // The program's part starts here: the changes wait in its connection.
        const double cpu = cpuSeconds();
        const std::string last = "Storm " + std::to_string(kChanges - 1);
        if (!pumpUntil([&] { return tracking.hasTitle(last); }, 300s)) {
            state.SkipWithError("the last title was not seen");
            return;
        }
        state.counters["changes"] = kChanges;
        state.counters["cpu_s"] = cpuSeconds() - cpu;
        state.counters["rss_MB"] = residentMegabytes();
        state.counters["rss_added_MB"] = residentMegabytes() - resident;
    }
    x.setTitle(window, titleOf(4, 2));
}
BENCHMARK(TitleStorm)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace

// ---- The executable's start, until it settles --------------------------------------------------
//
// Velmar as a person starts it (`Velmar --platform=x11`) on a desktop of its own with N windows
// (one client, or 50 clients of N/50 windows). "Settled": Velmar has used no CPU for three seconds
// (longer than its last delayed re-read of an application's windows, two seconds after it is seen);
// the time reported is until its last CPU use, from /proc, with its CPU seconds (cpu_s).
// Its CPU use goes on after a person sees every window: an application's windows are read again at
// 0.01, 0.5, 1.0 and 2.0 s after each activation. What a person sees is counted too, where the
// windows arrive: listed_s, when every window is in Velmar's window store (its log says so at debug
// level, which these runs use), and listed_after_wm_s, that against the window manager's last CPU use.
//
//   VelmarStartToSettled/present/N[/clients]
//       the windows open and the window manager done with them (it gave each its place and focus
//       and has used no CPU for a second; its time after the last window was listed: wm_after_listed_s)
//       before Velmar starts; from Velmar's start
//   VelmarStartToSettled/arriving/N[/clients]
//       Velmar runs, settled, on an empty desktop; from the clients' start. The window manager
//       places and focuses each new window in turn, and Velmar follows each focus change: the
//       window manager's own last CPU use and CPU seconds (wm_last_s, wm_cpu_s) and how long
//       Velmar worked on after it (after_wm_s) tell the two apart.
namespace {

using StartClock = std::chrono::steady_clock;

// CPU time so far of a process (user and system, in seconds), from /proc; nothing once it is gone.
std::optional<double> processCpuSeconds(pid_t pid) {
    const std::optional<long> ticks = velmar::bench::cpuTicksOf(pid);
    if (!ticks) {
        return std::nullopt;
    }
    return static_cast<double>(*ticks) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// When a process last used CPU, as seen by sampling every 20 ms, and how much it used since the
// watch began.
struct CpuUse {
    pid_t pid = 0;
    double first = 0;
    double seen = 0;
    StartClock::time_point lastChange;

    CpuUse(pid_t process, StartClock::time_point start)
        : pid(process), first(processCpuSeconds(process).value_or(0)), seen(first), lastChange(start) {}
    void sample(StartClock::time_point now) {
        const double current = processCpuSeconds(pid).value_or(seen);
        if (current != seen) {
            seen = current;
            lastChange = now;
        }
    }
    double used() const { return seen - first; }
};

// Velmar's log, read as it grows: when its window store had taken `expected` windows (each named
// once, by its window number, on a debug line as it is added). The log is read from a descriptor
// kept open, which follows the file when Velmar rotates it; then the new file is read.
class StoreWatch {
public:
    StoreWatch(std::filesystem::path log, std::size_t expected) : log_(std::move(log)), expected_(expected) {}
    ~StoreWatch() {
        if (descriptor_ >= 0) {
            ::close(descriptor_);
        }
    }
    StoreWatch(const StoreWatch&) = delete;
    StoreWatch& operator=(const StoreWatch&) = delete;
    void sample(StartClock::time_point now) {
        if (complete_) {
            return;
        }
        for (int turn = 0; turn < 2; ++turn) {
            if (descriptor_ < 0) {
                descriptor_ = ::open(log_.c_str(), O_RDONLY | O_CLOEXEC);
                if (descriptor_ < 0) {
                    return;
                }
            }
            readToEnd();
            // Rotated: the file of that name is another one now.
            struct stat named {};
            struct stat held {};
            if (::stat(log_.c_str(), &named) != 0 || ::fstat(descriptor_, &held) != 0 ||
                (named.st_ino == held.st_ino && named.st_dev == held.st_dev)) {
                break;
            }
            ::close(descriptor_);
            descriptor_ = -1;
            pending_.clear();
        }
        if (windows_.size() >= expected_) {
            complete_ = now;
        }
    }
    std::optional<StartClock::time_point> complete() const { return complete_; }
    std::size_t count() const { return windows_.size(); }

private:
    void readToEnd() {
        char buffer[65536];
        ssize_t got = 0;
        while ((got = ::read(descriptor_, buffer, sizeof buffer)) > 0) {
            pending_.append(buffer, static_cast<std::size_t>(got));
        }
        std::size_t start = 0;
        for (std::size_t end; (end = pending_.find('\n', start)) != std::string::npos; start = end + 1) {
            const std::string_view line(pending_.data() + start, end - start);
            const auto at = line.find(kLabel);
            if (line.find("Adding window to store") != std::string_view::npos &&
                at != std::string_view::npos) {
                const auto number = line.substr(at + kLabel.size());
                windows_.emplace(number.substr(0, number.find(',')));
            }
        }
        pending_.erase(0, start);
    }

    static constexpr std::string_view kLabel = "windowID: ";
    std::filesystem::path log_;
    std::size_t expected_;
    int descriptor_ = -1;
    std::string pending_;
    std::set<std::string> windows_;
    std::optional<StartClock::time_point> complete_;
};

// Samples until every watched process has used no CPU for `quiet`; false at the deadline.
bool waitUntilQuiet(std::vector<CpuUse*> watched,
                    std::chrono::milliseconds quiet,
                    std::chrono::seconds timeout,
                    StoreWatch* store = nullptr) {
    const auto deadline = StartClock::now() + timeout;
    while (StartClock::now() < deadline) {
        std::this_thread::sleep_for(20ms);
        const auto now = StartClock::now();
        if (store != nullptr) {
            store->sample(now);
        }
        bool allQuiet = true;
        for (CpuUse* use : watched) {
            use->sample(now);
            allQuiet = allQuiet && now - use->lastChange >= quiet;
        }
        if (allQuiet) {
            return true;
        }
    }
    return false;
}

constexpr auto kSettledQuiet = 3s;
constexpr auto kSettleTimeout = std::chrono::seconds(900);

std::vector<pid_t> spawnStartClients(XvfbDesktop& x, int windows, int clients) {
    std::vector<pid_t> spawned;
    const int perClient = windows / clients;
    for (int client = 0; client < clients; ++client) {
        std::vector<std::string> arguments = {velmar::testing::testClientPath(),
                                              "Client" + std::to_string(client)};
        for (int window = 0; window < perClient; ++window) {
            arguments.push_back("Window " + std::to_string(window) + " of " + std::to_string(client));
        }
        spawned.push_back(x.spawn(arguments));
    }
    return spawned;
}

// A home for Velmar's settings and log, removed afterwards (kept with VELMAR_BENCH_KEEP).
struct StartFolder {
    std::filesystem::path path;
    StartFolder() { path = velmar::bench::makeBenchFolder("velmar-start-bench"); }
    ~StartFolder() {
        std::error_code ignored;
        if (std::getenv("VELMAR_BENCH_KEEP") == nullptr) {
            std::filesystem::remove_all(path, ignored);
        }
    }
};

std::unique_ptr<velmar::testing::VelmarProcess> startVelmar(const XvfbDesktop& x,
                                                            const StartFolder& folder,
                                                            const char* defaultLevel) {
    const char* level = std::getenv("VELMAR_BENCH_LOG_LEVEL");
    auto velmar = velmar::bench::startBenchVelmar(
        x, folder.path,
        std::string(R"({"NotFirstLaunch": true, "log.level": ")") + (level ? level : defaultLevel) + R"("})");
    if (!velmar->started()) {
        throw std::runtime_error("Velmar did not start");
    }
    return velmar;
}

void startToSettled(benchmark::State& state, bool arriving, int windows, int clients) {
    for (auto _ : state) {
        XvfbDesktop x(2);
        StartFolder folder;
        std::unique_ptr<velmar::testing::VelmarProcess> velmar;
        StartClock::time_point start;
        std::optional<CpuUse> manager;
        if (arriving) {
            velmar = startVelmar(x, folder, "debug");
            CpuUse idle(velmar->pid(), StartClock::now());
            if (!waitUntilQuiet({&idle}, kSettledQuiet, kSettleTimeout)) {
                state.SkipWithError("Velmar did not settle on the empty desktop");
                return;
            }
            start = StartClock::now();
            manager.emplace(x.windowManagerPid(), start);
            spawnStartClients(x, windows, clients);
        } else {
            spawnStartClients(x, windows, clients);
            if (!x.waitUntil([&] { return x.clientList().size() >= static_cast<std::size_t>(windows); },
                             600s)) {
                state.SkipWithError("the clients' windows were not managed");
                return;
            }
            const auto listed = StartClock::now();
            CpuUse placing(x.windowManagerPid(), listed);
            if (!waitUntilQuiet({&placing}, 1s, kSettleTimeout)) {
                state.SkipWithError("the window manager did not settle");
                return;
            }
            state.counters["wm_after_listed_s"] =
                std::chrono::duration<double>(placing.lastChange - listed).count();
            start = StartClock::now();
            velmar = startVelmar(x, folder, "info");
        }
        CpuUse use(velmar->pid(), start);
        std::vector<CpuUse*> watched{&use};
        if (manager) {
            watched.push_back(&*manager);
        }
        std::optional<StoreWatch> store;
        if (arriving) {
            store.emplace(folder.path / "Velmar.log", static_cast<std::size_t>(windows));
        }
        if (!waitUntilQuiet(watched, kSettledQuiet, kSettleTimeout, store ? &*store : nullptr) ||
            !velmar->running()) {
            state.SkipWithError("Velmar did not settle");
            return;
        }
        const double last = std::chrono::duration<double>(use.lastChange - start).count();
        state.SetIterationTime(last);
        state.counters["windows"] = windows;
        state.counters["clients"] = clients;
        state.counters["cpu_s"] = use.used();
        if (manager) {
            const double managerLast = std::chrono::duration<double>(manager->lastChange - start).count();
            state.counters["wm_last_s"] = managerLast;
            state.counters["wm_cpu_s"] = manager->used();
            state.counters["after_wm_s"] = last - managerLast;
            if (!store->complete()) {
                state.SkipWithError(("Velmar's window store took " + std::to_string(store->count()) + " of " +
                                     std::to_string(windows) + " windows")
                                        .c_str());
                return;
            }
            const double listed = std::chrono::duration<double>(*store->complete() - start).count();
            state.counters["listed_s"] = listed;
            state.counters["listed_after_wm_s"] = listed - managerLast;
        }
    }
}

const bool startBenchmarksRegistered = [] {
    const std::pair<int, int> sizes[] = {{100, 1}, {1000, 1}, {3000, 1}, {1000, 50}};
    for (const bool arriving : {false, true}) {
        for (const auto& [windows, clients] : sizes) {
            std::string name = std::string("VelmarStartToSettled/") + (arriving ? "arriving/" : "present/") +
                               std::to_string(windows);
            if (clients > 1) {
                name += '/';
                name += std::to_string(clients);
            }
            benchmark::RegisterBenchmark(name.c_str(), startToSettled, arriving, windows, clients)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond)
                ->Iterations(1);
        }
    }
    return true;
}();

}  // namespace
