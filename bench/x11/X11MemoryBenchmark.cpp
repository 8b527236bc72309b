// The Velmar executable's resident memory through a burst on a real X server, as a person's session
// meets it: Velmar runs as `Velmar --platform=x11` on a private Xvfb with openbox. Counters, in MB
// of Velmar's resident memory (sampled every 20 ms):
//
//   rss_start_MB  settled with the same windows before the burst (its own run, for MemoryOfManyWindows)
//   rss_peak_MB   the largest seen during the burst and until Velmar is quiet again
//   rss_idle_MB   once Velmar has been quiet for a while after the burst
//   idle_to_start rss_idle_MB / rss_start_MB
//   rss_late_MB   30 seconds later still (work Velmar put off until later has run by then)
//   cpu_present_s, cpu_arriving_s (MemoryOfManyWindows) Velmar's CPU seconds to take in the windows:
//                 present at start (settled with them, less settling on an empty desktop) and opened
//                 while it runs (from the first until it is quiet again)
//
//   MemoryAfterTitleStorm       200 windows; one window's title changed as fast as the server takes
//                               it for 10 seconds
//   MemoryOfManyWindows/N       one client's N windows (1,000 and 3,000) present when Velmar starts
//                               (rss_start), then, on a new desktop, the same N windows opened while
//                               Velmar runs (the burst)
//   MemoryAfterFirstShowing/N   N windows (clients of 100) present when Velmar starts (rss_start),
//                               then the first switch: the switcher shown and a window chosen, and
//                               Velmar idle after it (rss_idle, with anon_start_MB and anon_idle_MB
//                               the part of each that is Velmar's own memory rather than the files
//                               it maps: libraries and fonts, which the system shares and can drop)
#include <benchmark/benchmark.h>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "Application/Testing/X11/VelmarProcess.h"
#include "Application/Testing/X11/XTestInput.h"
#include "Application/Testing/X11/XvfbDesktop.h"
#include "bench/x11/BenchVelmar.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using velmar::testing::VelmarProcess;
using velmar::testing::XvfbDesktop;
using MemoryClock = std::chrono::steady_clock;

// How long Velmar must use no CPU to count as quiet, and how long it then stays idle before its
// memory is read (it gives memory back two seconds after it goes quiet). A pause in the middle of
// its work can pass for quiet: rss_late, read 30 seconds later, shows whether more work came.
constexpr auto kQuietFor = 1s;
constexpr auto kIdleFor = 4s;

double residentMegabytesOf(pid_t pid) {
    std::ifstream statm("/proc/" + std::to_string(pid) + "/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// The anonymous part of the resident memory (the process's own, not the files it maps), in MB.
double anonymousMegabytesOf(pid_t pid) {
    std::ifstream rollup("/proc/" + std::to_string(pid) + "/smaps_rollup");
    std::string line;
    while (std::getline(rollup, line)) {
        if (line.rfind("Anonymous:", 0) == 0) {
            return std::atof(line.c_str() + std::strlen("Anonymous:")) / 1024.0;
        }
    }
    return 0;
}

// Velmar on a desktop, with its resident memory watched.
class MemorySession {
public:
    explicit MemorySession(XvfbDesktop& x) {
        folder_ = velmar::bench::makeBenchFolder("velmar-memory-bench");
        velmar_ = velmar::bench::startBenchVelmar(x, folder_, R"({"NotFirstLaunch": true})");
        const fs::path log = folder_ / "Velmar.log";
        if (!velmar_->started() ||
            !velmar_->waitUntil(
                [&] {
                    return velmar::testing::readAll(log).find("Hotkey enabled snapshot") != std::string::npos;
                },
                600s)) {
            throw std::runtime_error("Velmar did not start: " + velmar_->errors());
        }
    }
    ~MemorySession() {
        velmar_.reset();
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }
    MemorySession(const MemorySession&) = delete;
    MemorySession& operator=(const MemorySession&) = delete;

    bool running() { return velmar_->running(); }
    double anonymous() { return anonymousMegabytesOf(velmar_->pid()); }
    double resident() {
        const double now = residentMegabytesOf(velmar_->pid());
        peak_ = std::max(peak_, now);
        return now;
    }
    void resetPeak() { peak_ = 0; }
    // Velmar's CPU seconds so far.
    double cpuSeconds() {
        return static_cast<double>(velmar::bench::cpuTicksOf(velmar_->pid()).value_or(0)) /
               static_cast<double>(sysconf(_SC_CLK_TCK));
    }
    double peak() const { return peak_; }

    // Samples the memory while `condition` does not hold (at most `timeout`); whether it came to hold.
    bool sampleUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
        const auto deadline = MemoryClock::now() + timeout;
        for (;;) {
            resident();
            if (condition()) {
                return true;
            }
            if (MemoryClock::now() >= deadline || !velmar_->running()) {
                return false;
            }
            velmar_->waitUntil([] { return false; }, 20ms);
        }
    }
    // Samples until Velmar has used no CPU for `kQuietFor` (at most ten minutes).
    bool sampleUntilQuiet() {
        auto last = velmar::bench::cpuTicksOf(velmar_->pid());
        auto quietSince = MemoryClock::now();
        return sampleUntil(
            [&] {
                const auto now = velmar::bench::cpuTicksOf(velmar_->pid());
                if (now != last) {
                    last = now;
                    quietSince = MemoryClock::now();
                }
                return MemoryClock::now() - quietSince >= kQuietFor;
            },
            600s);
    }
    // Quiet, then idle for a while: the memory Velmar holds at rest.
    std::optional<double> residentWhenIdle() {
        if (!sampleUntilQuiet()) {
            return std::nullopt;
        }
        sampleUntil([] { return false; }, std::chrono::duration_cast<std::chrono::milliseconds>(kIdleFor));
        return velmar_->running() ? std::optional<double>(resident()) : std::nullopt;
    }

private:
    fs::path folder_;
    std::unique_ptr<VelmarProcess> velmar_;
    double peak_ = 0;
};

void reportMemory(benchmark::State& state, double start, double peak, double idle, MemorySession& velmar) {
    velmar.sampleUntil([] { return false; }, 30s);
    state.counters["rss_late_MB"] = velmar.resident();
    state.counters["rss_start_MB"] = start;
    state.counters["rss_peak_MB"] = peak;
    state.counters["rss_idle_MB"] = idle;
    state.counters["idle_to_start"] = idle / start;
}

std::vector<std::string> clientWindows(const std::string& name, int count) {
    std::vector<std::string> arguments = {velmar::testing::testClientPath(), name};
    for (int window = 0; window < count; ++window) {
        arguments.push_back(name + " window " + std::to_string(window));
    }
    return arguments;
}

// A connection of its own that changes one window's title as fast as the server takes it: requests
// are written as xcb's buffer fills, without waiting for anything.
class TitleStormer {
public:
    TitleStormer(const std::string& display, std::uint32_t window) : window_(window) {
        connection_ = xcb_connect(display.c_str(), nullptr);
        if (xcb_connection_has_error(connection_) != 0) {
            xcb_disconnect(connection_);
            throw std::runtime_error("cannot connect to " + display);
        }
        name_ = atom("_NET_WM_NAME");
        utf8_ = atom("UTF8_STRING");
    }
    ~TitleStormer() { xcb_disconnect(connection_); }
    TitleStormer(const TitleStormer&) = delete;
    TitleStormer& operator=(const TitleStormer&) = delete;

    // Changes the title for `duration` while calling `between` every 1,000 changes; the count sent.
    long storm(std::chrono::milliseconds duration, const std::function<void()>& between) {
        const auto end = MemoryClock::now() + duration;
        long sent = 0;
        while (MemoryClock::now() < end) {
            for (int burst = 0; burst < 1000; ++burst, ++sent) {
                const std::string title = "Storm " + std::to_string(sent);
                xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window_, name_, utf8_, 8,
                                    static_cast<std::uint32_t>(title.size()), title.data());
            }
            xcb_flush(connection_);
            between();
        }
        std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
        return sent;
    }

private:
    std::uint32_t atom(const char* name) {
        auto* reply = xcb_intern_atom_reply(
            connection_, xcb_intern_atom(connection_, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
            nullptr);
        const std::uint32_t result = reply ? reply->atom : std::uint32_t{XCB_ATOM_NONE};
        std::free(reply);
        return result;
    }

    xcb_connection_t* connection_ = nullptr;
    std::uint32_t window_;
    std::uint32_t name_ = 0;
    std::uint32_t utf8_ = 0;
};

void MemoryAfterTitleStorm(benchmark::State& state) {
    for (auto _ : state) {
        XvfbDesktop x(2);
        x.spawn(clientWindows("First", 100));
        x.spawn(clientWindows("Second", 100));
        if (!x.waitUntil([&] { return x.clientTitled("Second window 99").has_value(); }, 120s)) {
            state.SkipWithError("the clients' windows were not managed");
            return;
        }
        MemorySession velmar(x);
        const auto start = velmar.residentWhenIdle();
        if (!start) {
            state.SkipWithError("Velmar did not settle");
            return;
        }
        TitleStormer stormer(x.display(), *x.clientTitled("First window 42"));
        velmar.resetPeak();
        auto sampledAt = MemoryClock::now();
        const long changes = stormer.storm(10s, [&] {
            if (MemoryClock::now() - sampledAt >= 20ms) {
                velmar.resident();
                sampledAt = MemoryClock::now();
            }
        });
        const auto idle = velmar.residentWhenIdle();
        if (!idle) {
            state.SkipWithError("Velmar did not settle after the storm");
            return;
        }
        reportMemory(state, *start, velmar.peak(), *idle, velmar);
        state.counters["changes"] = static_cast<double>(changes);
    }
}
BENCHMARK(MemoryAfterTitleStorm)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

void MemoryOfManyWindows(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const std::string last = "Many window " + std::to_string(count - 1);
    for (auto _ : state) {
        double start = 0;
        double cpuPresent = 0;
        {
            XvfbDesktop x(1);
            x.spawn(clientWindows("Many", count));
            if (!x.waitUntil([&] { return x.clientTitled(last).has_value(); }, 600s)) {
                state.SkipWithError("the client's windows were not managed");
                return;
            }
            MemorySession velmar(x);
            const auto settled = velmar.residentWhenIdle();
            if (!settled) {
                state.SkipWithError("Velmar did not settle with the windows present");
                return;
            }
            start = *settled;
            cpuPresent = velmar.cpuSeconds();
        }
        XvfbDesktop x(1);
        MemorySession velmar(x);
        if (!velmar.residentWhenIdle()) {
            state.SkipWithError("Velmar did not settle on the empty desktop");
            return;
        }
        const double cpuEmpty = velmar.cpuSeconds();
        velmar.resetPeak();
        x.spawn(clientWindows("Many", count));
        // Looking for the last window reads every title from the server: twice a second only.
        auto lookedAt = MemoryClock::now();
        const auto allManaged = [&] {
            if (MemoryClock::now() - lookedAt < 500ms) {
                return false;
            }
            lookedAt = MemoryClock::now();
            return x.clientTitled(last).has_value();
        };
        if (!velmar.sampleUntil(allManaged, 600s)) {
            state.SkipWithError("the client's windows were not managed");
            return;
        }
        const auto idle = velmar.residentWhenIdle();
        if (!idle) {
            state.SkipWithError("Velmar did not settle after the windows came");
            return;
        }
        state.counters["cpu_arriving_s"] = velmar.cpuSeconds() - cpuEmpty;
        state.counters["cpu_present_s"] = cpuPresent - cpuEmpty;
        reportMemory(state, start, velmar.peak(), *idle, velmar);
        state.counters["windows"] = count;
    }
}
BENCHMARK(MemoryOfManyWindows)->Arg(1000)->Arg(3000)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

// A person's first switch: Super held, Tab pressed and let go, Super let go once the switcher is
// shown (an override-redirect window mapped); true once the window manager names another window
// active (at most a minute).
bool switchOnce(XvfbDesktop& x, xcb_connection_t* keyboard, xcb_key_symbols_t* symbols) {
    constexpr std::uint32_t kSuperL = 0xffeb;
    constexpr std::uint32_t kTab = 0xff09;
    const auto before = x.activeWindow();
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(keyboard)).data->root;
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(keyboard, root, XCB_CW_EVENT_MASK, &mask);
    velmar::testing::roundTrip(keyboard);
    while (xcb_generic_event_t* stale = xcb_poll_for_event(keyboard)) {
        std::free(stale);
    }
    if (!velmar::testing::fakeKey(keyboard, symbols, kSuperL, true) ||
        !velmar::testing::fakeKey(keyboard, symbols, kTab, true) ||
        !velmar::testing::fakeKey(keyboard, symbols, kTab, false)) {
        return false;
    }
    bool shown = false;
    x.waitUntil(
        [&] {
            while (xcb_generic_event_t* event = xcb_poll_for_event(keyboard)) {
                shown =
                    shown || ((event->response_type & ~0x80) == XCB_MAP_NOTIFY &&
                              reinterpret_cast<const xcb_map_notify_event_t*>(event)->override_redirect != 0);
                std::free(event);
            }
            return shown;
        },
        60s);
    return velmar::testing::fakeKey(keyboard, symbols, kSuperL, false) && shown &&
           x.waitUntil(
               [&] {
                   const auto now = x.activeWindow();
                   return now.has_value() && *now != XCB_NONE && now != before;
               },
               60s);
}

void MemoryAfterFirstShowing(benchmark::State& state) {
    constexpr int kWindowsPerClient = 100;
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        XvfbDesktop x(1);
        std::string last;
        for (int client = 0; client * kWindowsPerClient < count; ++client) {
            const std::string name = "Client" + std::to_string(client);
            x.spawn(clientWindows(name, std::min(kWindowsPerClient, count - client * kWindowsPerClient)));
            last = name + " window " +
                   std::to_string(std::min(kWindowsPerClient, count - client * kWindowsPerClient) - 1);
        }
        if (!x.waitUntil([&] { return x.clientTitled(last).has_value(); }, 600s)) {
            state.SkipWithError("the clients' windows were not managed");
            return;
        }
        xcb_connection_t* keyboard = xcb_connect(x.display().c_str(), nullptr);
        xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(keyboard);
        // Keys come from XTest's device before Velmar starts, so its keyboard never changes under it.
        constexpr std::uint32_t kShiftL = 0xffe1;
        velmar::testing::fakeKey(keyboard, symbols, kShiftL, true);
        velmar::testing::fakeKey(keyboard, symbols, kShiftL, false);
        std::optional<double> start;
        std::optional<double> idle;
        double anonymousStart = 0;
        double anonymousIdle = 0;
        bool switched = false;
        {
            MemorySession velmar(x);
            start = velmar.residentWhenIdle();
            anonymousStart = velmar.anonymous();
            velmar.resetPeak();
            switched = start && switchOnce(x, keyboard, symbols);
            idle = switched ? velmar.residentWhenIdle() : std::nullopt;
            anonymousIdle = velmar.anonymous();
            if (idle) {
                reportMemory(state, *start, velmar.peak(), *idle, velmar);
            }
        }
        xcb_key_symbols_free(symbols);
        xcb_disconnect(keyboard);
        if (!start || !switched || !idle) {
            state.SkipWithError("Velmar did not settle, or the switch chose nothing");
            return;
        }
        state.counters["anon_start_MB"] = anonymousStart;
        state.counters["anon_idle_MB"] = anonymousIdle;
        state.counters["windows"] = count;
    }
}
BENCHMARK(MemoryAfterFirstShowing)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(3000)
    ->Unit(benchmark::kSecond)
    ->UseRealTime()
    ->Iterations(1);

}  // namespace
