// The Velmar executable's switcher on a real X server, as a person meets it: Velmar runs as
// `Velmar --platform=x11` on a private Xvfb with openbox and N client windows (clients of 100
// windows each); a probe client types through XTest and watches the server, and a screen watch
// polls the root window's pixels as another client sees them. Times are wall-clock from the last
// key sent.
//
//   SwitcherPictureVisible/N  Super held, Tab pressed, until the switcher's whole picture is on
//                         screen (the first frame of the settled picture the screen watch sees).
//                         In the same rounds, the floor: a trivial client that maps a full-screen
//                         window with a ready-made picture on its own key, by a plain put
//                         (put_floor_ms) and through MIT-SHM (shm_floor_ms); counters
//                         ratio_to_shm_floor and over_shm_floor_ms (medians), first_change_ms
//                         (the first frame that differs from the desktop), partial_frames (frames
//                         seen before the whole picture, all rounds) and plain_frames (those that
//                         show mostly one colour the picture does not have there: a plain
//                         background before the picture), floor_plain_frames the floor's
//   ChosenWindowActive/N  Tab and Super let go (the switcher up), until the window chosen is the
//                         window manager's active window
//   PagerActivation/N     a pager's activation request until the window is active: the window
//                         manager's own share of ChosenWindowActive on the same desktop. The pager
//                         is a client of its own that sends _NET_ACTIVE_WINDOW and reads the
//                         window manager's change of it from its own events
//   (ChosenWindowActive and PagerActivation also report median_ms, min_ms and max_ms: a mean
//   hides a single long wait.)
//   FirstSwitch/N         the first showing after Velmar's start, until its whole picture is on
//                         screen: each sample starts Velmar afresh on the desktop and lets it go
//                         quiet, then switches once; counters first_change_ms, later_picture_ms
//                         (the median of the switches after it in the same sessions),
//                         first_minus_later_ms, shm_floor_ms and ratio_to_shm_floor (the floor
//                         in the same sessions), partial_frames and plain_frames of the first
//                         showings, first_active_ms and later_active_ms (ChosenWindowActive)
//   ServerPixmapBytes/N   no time: the X server's pixmap memory for Velmar and the clients (with
//                         whom the server counts the copies of their windows Velmar has it keep),
//                         idle after Velmar's start and just after a switch (counters idle_bytes
//                         and after_switch_bytes)
//
// Each round switches between the two most recent windows, painted in two colours (the preview of
// the window highlighted is told from the one before it).
// with the windows and Velmar has taken its hotkey, and both have gone quiet (no CPU time for half a
// second), so that what is timed is the switch and not the start. The switcher should be gone no later than the window chosen is active: rounds
// where its window was unmapped more than a frame (16 ms) after are counted (counter
// stayed_up_rounds, and stayed_up_max_ms the longest it stayed after the activation).
// VELMAR_BENCH_ROUNDS sets the rounds of SwitcherPictureVisible and ChosenWindowActive (10);
// VELMAR_BENCH_FRAMES=1 prints, for every showing, when each frame came and where it changed;
// VELMAR_BENCH_PICTURES=FOLDER writes each showing's settled picture there (raw BGRA pixels).
#include <benchmark/benchmark.h>
#include <poll.h>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>
#include <xcb/xcbext.h>
#include <xcb/xtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "Application/Testing/X11/VelmarProcess.h"
#include "Application/Testing/X11/XvfbDesktop.h"
#include "bench/x11/BenchVelmar.h"
#include "bench/x11/ScreenWatch.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using velmar::bench::cpuTicksOf;
using velmar::bench::FloorPut;
using velmar::bench::Frame;
using velmar::bench::ScreenWatch;
using velmar::bench::Showing;
using velmar::testing::VelmarProcess;
using velmar::testing::XvfbDesktop;
using Clock = std::chrono::steady_clock;

constexpr int kWindowsPerClient = 100;
constexpr std::uint32_t kSuperL = 0xffeb;
constexpr std::uint32_t kTab = 0xff09;
constexpr std::uint32_t kShiftL = 0xffe1;
// The floor clients' keys.
constexpr std::uint32_t kF9 = 0xffc6;
constexpr std::uint32_t kF10 = 0xffc7;
// A picture that has not changed for this long is the settled one.
constexpr auto kSettle = 300ms;
constexpr auto kShowingTimeout = 10s;

std::string switcherTitleOf(int client, int window) {
    return "Window " + std::to_string(window) + " of client " + std::to_string(client);
}

// A desktop with `windows` client windows and Velmar running on it, with a probe connection that
// types and watches the root window.
class SwitcherSession {
public:
    explicit SwitcherSession(int windows) : windows_(windows) {
        const int clients = (windows + kWindowsPerClient - 1) / kWindowsPerClient;
        for (int client = 0; client < clients; ++client) {
            // Windows one after another look apart, as different applications' windows do: the
            // preview of the window highlighted is told from the one shown before it.
            std::vector<std::string> arguments = {velmar::testing::testClientPath(), "--colour", "FFFFFF",
                                                  "--colour", "7FA7D9", "Client" + std::to_string(client)};
            for (int window = 0; window < kWindowsPerClient && client * kWindowsPerClient + window < windows;
                 ++window) {
                arguments.push_back(switcherTitleOf(client, window));
            }
            lastTitle_ = arguments.back();
            clients_.push_back(x_.spawn(arguments));
        }
        if (!x_.waitUntil([&] { return x_.clientTitled(lastTitle_).has_value(); }, 300s)) {
            throw std::runtime_error("the benchmark's clients were not managed");
        }
        // openbox goes on placing the windows and giving each the focus in turn after it lists the
        // last (for tens of seconds at 3,000 windows): a round before it is done would take one of
        // its own activations for the chosen window's.
        waitUntilQuiet(x_.windowManagerPid());
        probe_ = xcb_connect(x_.display().c_str(), nullptr);
        if (xcb_connection_has_error(probe_) != 0) {
            throw std::runtime_error("cannot connect to " + x_.display());
        }
        root_ = xcb_setup_roots_iterator(xcb_get_setup(probe_)).data->root;
        symbols_ = xcb_key_symbols_alloc(probe_);
        activeAtom_ = atom("_NET_ACTIVE_WINDOW");
        // Keys come from XTest's device before Velmar starts, so its keyboard never changes under it.
        key(kShiftL, true);
        key(kShiftL, false);
        watch_ = std::make_unique<ScreenWatch>(x_.display());
        floors_[0] = velmar::bench::startFloorClient(x_.display(), keycodeOf(kF9), FloorPut::plain);
        floors_[1] = velmar::bench::startFloorClient(x_.display(), keycodeOf(kF10), FloorPut::sharedMemory);

        startVelmar();
    }
    // Velmar started afresh on the same desktop, taken its hotkey and gone quiet.
    void restartVelmar() {
        stopVelmar();
        startVelmar();
    }

    ~SwitcherSession() {
        stopVelmar();
        for (const pid_t floor : floors_) {
            if (floor > 0) {
                x_.kill(floor);
            }
        }
        watch_.reset();
        if (pager_ != nullptr) {
            xcb_disconnect(pager_);
        }
        xcb_key_symbols_free(symbols_);
        xcb_disconnect(probe_);
    }
    SwitcherSession(const SwitcherSession&) = delete;
    SwitcherSession& operator=(const SwitcherSession&) = delete;

    int windows() const { return windows_; }

    // Super down, Tab down: what came on screen until the picture settled, once an
    // override-redirect window (the switcher) is mapped.
    std::optional<Showing> press() {
        drain();
        key(kSuperL, true);
        Frame before = watch_->grab();
        const auto start = Clock::now();
        key(kTab, true, false);
        xcb_flush(probe_);
        const auto showing = watch_->watch(before, start, kSettle, kShowingTimeout);
        watch_->giveBack(std::move(before));
        const bool mapped = waitForEvent([&](const xcb_generic_event_t* event) {
            if ((event->response_type & ~0x80) != XCB_MAP_NOTIFY) {
                return false;
            }
            const auto* map = reinterpret_cast<const xcb_map_notify_event_t*>(event);
            switcherWindow_ = map->window;
            return map->override_redirect != 0;
        });
        if (!mapped || !showing) {
            return std::nullopt;
        }
        return showing;
    }

    // The floor client's key pressed (the plain put's or the shared memory one's): what came on
    // screen until the picture settled; then let go, until the desktop is back.
    std::optional<Showing> showFloor(FloorPut put) {
        const std::uint32_t keysym = put == FloorPut::plain ? kF9 : kF10;
        drain();
        Frame before = watch_->grab();
        const auto start = Clock::now();
        key(keysym, true, false);
        xcb_flush(probe_);
        const auto showing = watch_->watch(before, start, kSettle, kShowingTimeout);
        key(keysym, false);
        watch_->waitFor(before, 2s);
        watch_->giveBack(std::move(before));
        drain();
        return showing;
    }

    // Tab up, Super up: the time until the active window changes, and how long the switcher's
    // window stayed mapped after that (negative when it went first).
    struct Release {
        double chosenActive = 0;
        double switcherGoneAfter = 0;
    };
    std::optional<Release> release() {
        const auto before = x_.activeWindow();
        key(kTab, false);
        const auto start = Clock::now();
        key(kSuperL, false, false);
        xcb_flush(probe_);
        // Each event is timed as it is read. The active window each change names is asked for as
        // the change is read and its answer taken once it is there: no round trip in the loop, so
        // nothing read waits behind the probe's own request (the server answers only after the
        // repainting that the activation set off).
        struct Change {
            std::uint32_t sequence;  // the last request of the probe's the server had done
            Clock::time_point read;
        };
        std::vector<Change> changes;
        std::deque<unsigned int> asked;
        std::optional<Clock::time_point> active;
        std::optional<Clock::time_point> unmapped;
        const auto take = [&](xcb_generic_event_t* event) {
            const auto read = Clock::now();
            const auto type = event->response_type & ~0x80;
            if (type == XCB_UNMAP_NOTIFY && !unmapped &&
                reinterpret_cast<const xcb_unmap_notify_event_t*>(event)->window == switcherWindow_) {
                unmapped = read;
            } else if (type == XCB_PROPERTY_NOTIFY &&
                       reinterpret_cast<const xcb_property_notify_event_t*>(event)->atom == activeAtom_) {
                changes.push_back({event->full_sequence, read});
                asked.push_back(xcb_get_property(probe_, 0, root_, activeAtom_, XCB_ATOM_WINDOW, 0, 1).sequence);
                xcb_flush(probe_);
            }
            std::free(event);
        };
        const auto answer = [&] {
            void* reply = nullptr;
            xcb_generic_error_t* error = nullptr;
            if (asked.empty() || xcb_poll_for_reply(probe_, asked.front(), &reply, &error) == 0) {
                return false;
            }
            // What came before the answer is read first: the change that named its window is among it.
            while (xcb_generic_event_t* event = xcb_poll_for_queued_event(probe_)) {
                take(event);
            }
            const unsigned int request = asked.front();
            asked.pop_front();
            auto* property = static_cast<xcb_get_property_reply_t*>(reply);
            const std::uint32_t named = property != nullptr && xcb_get_property_value_length(property) >= 4
                                            ? *static_cast<const std::uint32_t*>(xcb_get_property_value(property))
                                            : std::uint32_t{XCB_NONE};
            if (!active && named != XCB_NONE && named != before) {
                // Named by the last change the server made before it answered.
                for (auto change = changes.rbegin(); change != changes.rend(); ++change) {
                    if (static_cast<std::int32_t>(change->sequence - request) < 0) {
                        active = change->read;
                        break;
                    }
                }
            }
            std::free(reply);
            std::free(error);
            return true;
        };
        const auto deadline = Clock::now() + 30s;
        while (!(active && unmapped) && Clock::now() < deadline && xcb_connection_has_error(probe_) == 0) {
            if (xcb_generic_event_t* event = xcb_poll_for_event(probe_)) {
                take(event);
            } else if (answer()) {
                continue;
            } else if (xcb_generic_event_t* queued = xcb_poll_for_queued_event(probe_)) {
                take(queued);
            } else {
                pollfd ready{xcb_get_file_descriptor(probe_), POLLIN, 0};
                ::poll(&ready, 1, 10);
            }
        }
        for (const unsigned int request : asked) {
            xcb_discard_reply(probe_, request);
        }
        if (!active || !unmapped) {
            return std::nullopt;
        }
        const Release result{std::chrono::duration<double>(*active - start).count(),
                             std::chrono::duration<double>(*unmapped - *active).count()};
        // Velmar sees the activation before the next round.
        waitUntilQuiet();
        return result;
    }

    // A pager's activation request for one of the two most recent windows, until it is active:
    // what the window manager alone takes on this desktop, the floor under ChosenWindowActive. The
    // pager is a client of its own: it sends the request and reads the window manager's change of
    // the root's _NET_ACTIVE_WINDOW from its own events, the new value with it (the property's
    // value is asked for in the same round trip as nothing else: no other request stands between).
    std::optional<double> activateAsPager() {
        const auto before = x_.activeWindow();
        if (!before || !previous_ || *previous_ == *before) {
            previous_ = before;
            return std::nullopt;
        }
        const std::uint32_t target = *previous_;
        if (pager_ == nullptr) {
            pager_ = xcb_connect(x_.display().c_str(), nullptr);
            if (xcb_connection_has_error(pager_) != 0) {
                return std::nullopt;
            }
            const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
            xcb_change_window_attributes(pager_, root_, XCB_CW_EVENT_MASK, &mask);
            std::free(xcb_get_input_focus_reply(pager_, xcb_get_input_focus(pager_), nullptr));
        }
        while (auto* stale = xcb_poll_for_event(pager_)) {
            std::free(stale);
        }
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = target;
        message.type = activeAtom_;
        message.data.data32[0] = 2;  // from a pager
        message.data.data32[1] = XCB_CURRENT_TIME;
        const auto start = Clock::now();
        xcb_send_event(pager_, 0, root_,
                       XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                       reinterpret_cast<const char*>(&message));
        xcb_flush(pager_);
        std::optional<Clock::time_point> active;
        const auto deadline = start + 30s;
        while (!active && Clock::now() < deadline && xcb_connection_has_error(pager_) == 0) {
            xcb_generic_event_t* event = xcb_poll_for_event(pager_);
            if (event == nullptr) {
                pollfd ready{xcb_get_file_descriptor(pager_), POLLIN, 0};
                ::poll(&ready, 1, 10);
                continue;
            }
            const bool change =
                (event->response_type & ~0x80) == XCB_PROPERTY_NOTIFY &&
                reinterpret_cast<const xcb_property_notify_event_t*>(event)->atom == activeAtom_;
            std::free(event);
            if (!change) {
                continue;
            }
            const auto seen = Clock::now();
            auto* reply = xcb_get_property_reply(
                pager_, xcb_get_property(pager_, 0, root_, activeAtom_, XCB_ATOM_WINDOW, 0, 1), nullptr);
            if (reply != nullptr && xcb_get_property_value_length(reply) >= 4 &&
                *static_cast<const std::uint32_t*>(xcb_get_property_value(reply)) == target) {
                active = seen;
            }
            std::free(reply);
        }
        if (!active) {
            return std::nullopt;
        }
        const double seconds = std::chrono::duration<double>(*active - start).count();
        previous_ = before;
        waitUntilQuiet();
        return seconds;
    }
    // Remembers the active window, the one a pager round goes back to.
    void rememberActive() { previous_ = x_.activeWindow(); }
    // The X server's pixmap memory for Velmar and for the clients, with whom the server counts the
    // copies of their windows that Velmar has it keep.
    std::optional<std::uint64_t> pixmapBytes() {
        std::optional<std::uint64_t> total = x_.pixmapBytesOf(velmar_->pid());
        for (const pid_t client : clients_) {
            const auto bytes = x_.pixmapBytesOf(client);
            if (!total || !bytes) {
                return std::nullopt;
            }
            *total += *bytes;
        }
        return total;
    }

private:
    std::optional<std::uint32_t> previous_;

    void startVelmar() {
        folder_ = velmar::bench::makeBenchFolder("velmar-switcher-bench");
        // VELMAR_BENCH_LOG_LEVEL=debug keeps a log with the times of what Velmar did (in the
        // folder, kept when VELMAR_BENCH_KEEP is set), to find where a switch spends its time.
        const char* level = std::getenv("VELMAR_BENCH_LOG_LEVEL");
        velmar_ = velmar::bench::startBenchVelmar(
            x_, folder_,
            std::string(R"({"NotFirstLaunch": true, "log.level": ")") + (level ? level : "info") + R"("})");
        // Its log says when its hotkeys are bound; trying to take Super+Tab before would take it
        // from Velmar while it claims it.
        const fs::path log = folder_ / "Velmar.log";
        if (!velmar_->started() ||
            !velmar_->waitUntil(
                [&] {
                    return velmar::testing::readAll(log).find("Hotkey enabled snapshot") != std::string::npos;
                },
                120s) ||
            !superTabIsTaken()) {
            throw std::runtime_error("Velmar did not take its hotkey: " + velmar_->errors());
        }
        waitUntilQuiet();
        // The root's changes of the active window and its children's maps reach the probe.
        const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(probe_, root_, XCB_CW_EVENT_MASK, &mask);
        sync();
        drain();
    }
    void stopVelmar() {
        velmar_.reset();
        std::error_code ignored;
        if (!folder_.empty() && std::getenv("VELMAR_BENCH_KEEP") == nullptr) {
            fs::remove_all(folder_, ignored);
        }
    }

    xcb_atom_t atom(const char* name) {
        auto* reply = xcb_intern_atom_reply(
            probe_, xcb_intern_atom(probe_, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
        const xcb_atom_t result = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
        std::free(reply);
        return result;
    }
    void sync() { std::free(xcb_get_input_focus_reply(probe_, xcb_get_input_focus(probe_), nullptr)); }
    void drain() {
        while (auto* event = xcb_poll_for_event(probe_)) {
            std::free(event);
        }
    }
    std::uint8_t keycodeOf(std::uint32_t keysym) {
        xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols_, keysym);
        if (codes == nullptr) {
            throw std::runtime_error("no key for a keysym the benchmark types");
        }
        const std::uint8_t code = codes[0];
        std::free(codes);
        return code;
    }
    void key(std::uint32_t keysym, bool down, bool wait = true) {
        xcb_test_fake_input(probe_, down ? XCB_KEY_PRESS : XCB_KEY_RELEASE, keycodeOf(keysym),
                            XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        if (wait) {
            sync();
        }
    }
    bool superTabIsTaken() {
        xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols_, kTab);
        bool taken = false;
        if (codes != nullptr) {
            xcb_generic_error_t* error =
                xcb_request_check(probe_, xcb_grab_key_checked(probe_, 0, root_, XCB_MOD_MASK_4, codes[0],
                                                               XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
            taken = error != nullptr;
            if (!taken) {
                xcb_ungrab_key(probe_, codes[0], root_, XCB_MOD_MASK_4);
            }
            std::free(error);
        }
        std::free(codes);
        return taken;
    }
    // Until Velmar has used no CPU time for half a second (at most two minutes).
    void waitUntilQuiet() { waitUntilQuiet(velmar_->pid()); }
    void waitUntilQuiet(pid_t pid) {
        const auto deadline = Clock::now() + 120s;
        auto last = cpuTicksOf(pid);
        auto quietSince = Clock::now();
        while (Clock::now() < deadline && Clock::now() - quietSince < 500ms) {
            x_.waitUntil([] { return false; }, 50ms);
            const auto now = cpuTicksOf(pid);
            if (now != last) {
                last = now;
                quietSince = Clock::now();
            }
        }
    }
    template <typename Matches>
    bool waitForEvent(Matches matches) {
        const auto deadline = Clock::now() + 30s;
        while (Clock::now() < deadline) {
            if (xcb_generic_event_t* event = xcb_poll_for_event(probe_)) {
                const bool found = matches(event);
                std::free(event);
                if (found) {
                    return true;
                }
                continue;
            }
            if (xcb_connection_has_error(probe_) != 0) {
                return false;
            }
            pollfd ready{xcb_get_file_descriptor(probe_), POLLIN, 0};
            ::poll(&ready, 1, 10);
        }
        return false;
    }

    int windows_;
    XvfbDesktop x_;
    std::string lastTitle_;
    std::vector<pid_t> clients_;
    fs::path folder_;
    std::unique_ptr<VelmarProcess> velmar_;
    xcb_connection_t* probe_ = nullptr;
    xcb_connection_t* pager_ = nullptr;
    xcb_window_t root_ = 0;
    xcb_key_symbols_t* symbols_ = nullptr;
    xcb_atom_t activeAtom_ = XCB_ATOM_NONE;
    xcb_window_t switcherWindow_ = XCB_NONE;
    std::unique_ptr<ScreenWatch> watch_;
    pid_t floors_[2] = {0, 0};
};

// One session at a time, kept while the benchmarks of its size run.
SwitcherSession& switcherSession(int windows) {
    static std::unique_ptr<SwitcherSession> session;
    if (!session || session->windows() != windows) {
        session.reset();
        session = std::make_unique<SwitcherSession>(windows);
    }
    return *session;
}

constexpr double kFrameSeconds = 0.016;

double medianOf(std::vector<double> values) {
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// The rounds where the switcher stayed up more than a frame after the window chosen was active.
struct StayedUp {
    int rounds = 0;
    double longest = 0;
    int seen = 0;
    void add(double goneAfterActive) {
        ++seen;
        if (goneAfterActive > kFrameSeconds) {
            ++rounds;
            // Said as it happens: a long run's late rounds are known before its end.
            std::fprintf(stderr,
                         "round %d: the switcher stayed up %.1f ms after the chosen window was active\n",
                         seen, goneAfterActive * 1000);
        }
        longest = std::max(longest, goneAfterActive);
    }
    void report(benchmark::State& state) const {
        state.counters["stayed_up_rounds"] = rounds;
        state.counters["stayed_up_max_ms"] = longest * 1000;
    }
};

// One switch: the press until the switcher's picture settled and the release until the chosen
// window is active, with whether the switcher stayed up counted; nothing (and the benchmark
// skipped) when the switcher was not shown or nothing was chosen.
struct TimedSwitch {
    Showing shown;
    double chosenActive = 0;
};
std::optional<TimedSwitch> switchOnce(benchmark::State& state, SwitcherSession& session, StayedUp& stayedUp) {
    const auto shown = session.press();
    const auto chosen = shown ? session.release() : std::nullopt;
    if (!shown || !chosen) {
        state.SkipWithError("the switcher was not shown or nothing was chosen");
        return std::nullopt;
    }
    stayedUp.add(chosen->switcherGoneAfter);
    return TimedSwitch{*shown, chosen->chosenActive};
}

// The floor's showing; nothing (and the benchmark skipped) when its window never came.
std::optional<Showing> floorOnce(benchmark::State& state, SwitcherSession& session, FloorPut put) {
    auto showing = session.showFloor(put);
    if (!showing) {
        state.SkipWithError("the floor client's window did not come on screen");
    }
    return showing;
}

// The showings of one kind: medians of their times, sums of their frames.
struct Showings {
    std::vector<double> firstChange;
    std::vector<double> complete;
    int partialFrames = 0;
    int plainFrames = 0;
    void add(const Showing& showing) {
        firstChange.push_back(showing.firstChange);
        complete.push_back(showing.complete);
        partialFrames += showing.partialFrames;
        plainFrames += showing.plainFrames;
    }
    double medianComplete() const { return medianOf(complete); }
};

// The median, shortest and longest of a benchmark's samples (a mean hides one long wait).
void reportSpread(benchmark::State& state, const std::vector<double>& samples) {
    if (samples.empty()) {
        return;
    }
    state.counters["median_ms"] = medianOf(samples) * 1000;
    state.counters["min_ms"] = *std::min_element(samples.begin(), samples.end()) * 1000;
    state.counters["max_ms"] = *std::max_element(samples.begin(), samples.end()) * 1000;
}

int roundsOf(int fallback) {
    const char* value = std::getenv("VELMAR_BENCH_ROUNDS");
    const int rounds = value != nullptr ? std::atoi(value) : 0;
    return rounds > 0 ? rounds : fallback;
}

// The switcher's picture against the floor's, in the same rounds.
void reportAgainstFloor(benchmark::State& state, const Showings& velmar, const Showings& shmFloor) {
    const double shm = shmFloor.medianComplete();
    state.counters["shm_floor_ms"] = shm * 1000;
    state.counters["ratio_to_shm_floor"] = shm > 0 ? velmar.medianComplete() / shm : 0;
    state.counters["over_shm_floor_ms"] = (velmar.medianComplete() - shm) * 1000;
    state.counters["first_change_ms"] = medianOf(velmar.firstChange) * 1000;
    state.counters["partial_frames"] = velmar.partialFrames;
    state.counters["plain_frames"] = velmar.plainFrames;
}

// Each round: the switcher's picture (timed), then the floor's by a plain put and through MIT-SHM.
void timePictureVisible(benchmark::State& state, int windows) {
    SwitcherSession& session = switcherSession(windows);
    StayedUp stayedUp;
    Showings velmar;
    Showings putFloor;
    Showings shmFloor;
    for (auto _ : state) {
        const auto round = switchOnce(state, session, stayedUp);
        if (!round) {
            return;
        }
        const auto put = floorOnce(state, session, FloorPut::plain);
        const auto shm = put ? floorOnce(state, session, FloorPut::sharedMemory) : std::nullopt;
        if (!shm) {
            return;
        }
        velmar.add(round->shown);
        putFloor.add(*put);
        shmFloor.add(*shm);
        state.SetIterationTime(round->shown.complete);
    }
    reportAgainstFloor(state, velmar, shmFloor);
    state.counters["put_floor_ms"] = putFloor.medianComplete() * 1000;
    state.counters["floor_plain_frames"] = putFloor.plainFrames + shmFloor.plainFrames;
    stayedUp.report(state);
    state.counters["windows"] = windows;
}

// Times the release of each round, until the window chosen is active.
void timeChosenActive(benchmark::State& state, int windows) {
    SwitcherSession& session = switcherSession(windows);
    StayedUp stayedUp;
    std::vector<double> samples;
    for (auto _ : state) {
        const auto round = switchOnce(state, session, stayedUp);
        if (!round) {
            return;
        }
        samples.push_back(round->chosenActive);
        state.SetIterationTime(round->chosenActive);
    }
    reportSpread(state, samples);
    stayedUp.report(state);
    state.counters["windows"] = windows;
}

// The first showing of a fresh session, and the showings after it in the same session.
void timeFirstSwitch(benchmark::State& state, int windows) {
    constexpr int kLaterRounds = 5;
    SwitcherSession& session = switcherSession(windows);
    Showings first;
    Showings later;
    Showings shmFloor;
    std::vector<double> firstActive;
    std::vector<double> laterActive;
    StayedUp stayedUp;
    for (auto _ : state) {
        session.restartVelmar();
        for (int round = 0; round <= kLaterRounds; ++round) {
            const auto timed = switchOnce(state, session, stayedUp);
            if (!timed) {
                return;
            }
            if (round == 0) {
                first.add(timed->shown);
                firstActive.push_back(timed->chosenActive);
                state.SetIterationTime(timed->shown.complete);
            } else {
                later.add(timed->shown);
                laterActive.push_back(timed->chosenActive);
            }
        }
        const auto shm = floorOnce(state, session, FloorPut::sharedMemory);
        if (!shm) {
            return;
        }
        shmFloor.add(*shm);
    }
    reportAgainstFloor(state, first, shmFloor);
    stayedUp.report(state);
    state.counters["later_picture_ms"] = later.medianComplete() * 1000;
    state.counters["first_minus_later_ms"] = (first.medianComplete() - later.medianComplete()) * 1000;
    state.counters["first_active_ms"] = medianOf(firstActive) * 1000;
    state.counters["later_active_ms"] = medianOf(laterActive) * 1000;
    state.counters["windows"] = windows;
}

void timePagerActivation(benchmark::State& state, int windows) {
    SwitcherSession& session = switcherSession(windows);
    // The window active before the last switch, to go back to.
    if (!session.press() || !session.release()) {
        state.SkipWithError("the switcher was not shown or nothing was chosen");
        return;
    }
    session.rememberActive();
    if (!session.press() || !session.release()) {
        state.SkipWithError("the switcher was not shown or nothing was chosen");
        return;
    }
    std::vector<double> samples;
    for (auto _ : state) {
        const auto active = session.activateAsPager();
        if (!active) {
            state.SkipWithError("the pager's activation was not seen");
            return;
        }
        samples.push_back(*active);
        state.SetIterationTime(*active);
    }
    reportSpread(state, samples);
    state.counters["windows"] = windows;
}

void measurePixmapBytes(benchmark::State& state, int windows) {
    SwitcherSession& session = switcherSession(windows);
    for (auto _ : state) {
        const auto idle = session.pixmapBytes();
        const bool switched = session.press() && session.release();
        const auto afterSwitch = session.pixmapBytes();
        if (!idle || !afterSwitch || !switched) {
            state.SkipWithError("the server did not say what it holds for Velmar, or nothing was chosen");
            return;
        }
        state.counters["idle_bytes"] = static_cast<double>(*idle);
        state.counters["after_switch_bytes"] = static_cast<double>(*afterSwitch);
    }
    state.counters["windows"] = windows;
}

// By size first, so that each desktop is made once.
const bool switcherBenchmarksRegistered = [] {
    for (const int windows : {100, 1000, 3000}) {
        // First, while Velmar has done nothing since its start.
        benchmark::RegisterBenchmark(("ServerPixmapBytes/" + std::to_string(windows)).c_str(),
                                     measurePixmapBytes, windows)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
        benchmark::RegisterBenchmark(("SwitcherPictureVisible/" + std::to_string(windows)).c_str(),
                                     timePictureVisible, windows)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(roundsOf(10));
        benchmark::RegisterBenchmark(("ChosenWindowActive/" + std::to_string(windows)).c_str(),
                                     timeChosenActive, windows)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(roundsOf(10));
        benchmark::RegisterBenchmark(("PagerActivation/" + std::to_string(windows)).c_str(),
                                     timePagerActivation, windows)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(10);
        // Last: it starts Velmar afresh for each sample.
        benchmark::RegisterBenchmark(("FirstSwitch/" + std::to_string(windows)).c_str(), timeFirstSwitch,
                                     windows)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(windows >= 3000 ? 3 : 5);
    }
    return true;
}();

}  // namespace
