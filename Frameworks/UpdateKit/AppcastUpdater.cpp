/*
 * Answers whether a newer version than the running one is listed in a local JSON appcast. A check
 * takes its address from the user defaults, reads the file within a size and a time limit, parses
 * it and keeps the highest version found. checkForUpdates runs that check on a global queue and
 * carries the result to the main queue, where it is logged and shown. Each failure on the way
 * becomes a result with a problem text, not an exception. Across the queue hops the updater is
 * held weakly between blocks, so a pending check does not keep it alive.
 */
#include "Frameworks/UpdateKit/AppcastUpdater.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>

#include <nlohmann/json.hpp>

#include "Platform/Foundation/JsonNesting.h"
#include "Platform/Foundation/URL.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Platform/UI/Windows/Alert.h"
#include "Support/Dispatch/Queue.h"

namespace updatekit {

namespace {

using Json = nlohmann::json;

std::optional<std::string> infoString(const platform::Bundle& bundle, const char* key) {
    if (const auto* value = bundle.objectForInfoDictionaryKey(key)) {
        return platform::stringFromProperty(*value);
    }
    return std::nullopt;
}

// Reads at most `maximumBytes` (one more tells that there is more) from `path`, giving up at
// `deadline`. Nothing here waits without a bound: the file is opened without blocking (a FIFO
// with no writer opens at once) and every read waits for data only until the deadline. The
// deadline is the wall's, not the dispatch clock's: it bounds a wait on the kernel.
std::optional<std::string> readAppcastBounded(const std::string& path,
                                              std::uintmax_t maximumBytes,
                                              std::chrono::steady_clock::time_point deadline,
                                              std::string& problem) {
    // O_NONBLOCK covers the open and the later reads, O_NOCTTY keeps a terminal device from
    // becoming the controlling terminal, and O_CLOEXEC keeps the descriptor out of programs
    // started meanwhile.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        problem = "the appcast " + path + " cannot be read: " + std::strerror(errno);
        return std::nullopt;
    }
    // Closes the descriptor on each of the returns below.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat info {};
    if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
        problem = "the appcast " + path + " cannot be read: it is a folder";
        return std::nullopt;
    }
    std::string text;
    char buffer[65536];
    for (;;) {
        ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count > 0) {
            text.append(buffer, static_cast<std::size_t>(count));
            // Exactly 1048576 bytes pass and one more fails. The test follows each append, so the
            // text can exceed the limit by at most one buffer before the read is given up.
            if (text.size() > maximumBytes) {
                problem = "the appcast " + path + " is larger than 1 MiB";
                return std::nullopt;
            }
            // The deadline is not looked at while data keeps coming; an endless source is stopped
            // by the size limit instead.
            continue;
        }
        // Zero means end of file. A FIFO without a writer also ends here, with an empty text that
        // the JSON check later refuses.
        if (count == 0) {
            return text;
        }
        if (errno == EINTR) {
            continue;
        }
        if (errno != EAGAIN && errno != EWOULDBLOCK) {
            problem = "the appcast " + path + " cannot be read: " + std::strerror(errno);
            return std::nullopt;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd waiting{fd, POLLIN, 0};
        // Less than a whole millisecond left counts as none, so a limit of zero gives up at the
        // first read that would block. When poll reports data, a hang-up or an interruption, the
        // loop goes back to read, which tells them apart.
        if (left.count() <= 0 || ::poll(&waiting, 1, static_cast<int>(left.count())) == 0) {
            problem = "the appcast " + path + " did not arrive in time";
            return std::nullopt;
        }
    }
}

}  // namespace

// Reads digits and dots from the left, then an optional suffix after the first dash. "1.2-beta"
// gives the parts 1 and 2 and the suffix "beta"; text that does not fit the form as a whole gives
// nullopt.
std::optional<Version> Version::parse(const std::string& text) {
    Version version;
    std::size_t i = 0;
    while (true) {
        std::size_t start = i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
            ++i;
        }
        // An empty part refuses "", "1." and "1..2". Nine digits at most keep the value under
        // 1000000000, which fits even a 32-bit unsigned long, so stoul cannot throw for range.
        if (i == start || i - start > 9) {
            return std::nullopt;
        }
        version.parts.push_back(std::stoul(text.substr(start, i - start)));
        // After the sixteenth part a further dot is not consumed; it is then left over as
        // something other than a dash, and the text is refused.
        if (i < text.size() && text[i] == '.' && version.parts.size() < 16) {
            ++i;
            continue;
        }
        break;
    }
    if (i < text.size()) {
        // The length limit of 64 applies to the whole text, but just when something follows the
        // numbers.
        if (text[i] != '-' || i + 1 == text.size() || text.size() > 64) {
            return std::nullopt;
        }
        version.suffix = text.substr(i + 1);
    }
    // "1.0.0" is kept as the single part 1, while "0" keeps its one part so that the list is not
    // empty.
    while (version.parts.size() > 1 && version.parts.back() == 0) {
        version.parts.pop_back();
    }
    return version;
}

int Version::compare(const Version& a, const Version& b) {
    // A missing part counts as zero, so "1.2" against "1.2.1" is decided at the third part, 0
    // against 1.
    for (std::size_t i = 0; i < std::max(a.parts.size(), b.parts.size()); ++i) {
        unsigned long x = i < a.parts.size() ? a.parts[i] : 0;
        unsigned long y = i < b.parts.size() ? b.parts[i] : 0;
        if (x != y) {
            return x < y ? -1 : 1;
        }
    }
    // With equal numbers and one suffix, the version without it wins: "1.2" is above "1.2-beta".
    if (a.suffix.empty() != b.suffix.empty()) {
        return a.suffix.empty() ? 1 : -1;
    }
    // Two suffixes are ordered as plain text, not by any number in them: "beta10" comes before
    // "beta2".
    return a.suffix.compare(b.suffix) < 0 ? -1 : (a.suffix == b.suffix ? 0 : 1);
}

AppcastUpdater::AppcastUpdater(platform::Bundle bundle) : bundle_(std::move(bundle)) {
    // Registered as a default rather than set, so an address stored in the settings takes
    // precedence over the bundle's.
    if (auto address = infoString(bundle_, bundleAppcastURLKey)) {
        platform::UserDefaults::standard().registerDefaults({{appcastURLKey, platform::Value(*address)}});
    }
}

std::shared_ptr<AppcastUpdater> AppcastUpdater::forBundle(const platform::Bundle& bundle) {
    static std::mutex mutex;
    // The map is never deleted, so it stays usable while other statics are destroyed at exit. Its
    // weak pointers leave the lifetime of an updater to the callers.
    static auto* updaters = new std::map<std::string, std::weak_ptr<AppcastUpdater>>();
    std::lock_guard lock(mutex);
    auto& slot = (*updaters)[bundle.path()];
    // Once the last owner has let go, the lock yields null and a new updater takes the same slot.
    // The mutex makes lookup and creation one step, so two threads cannot each make one for the
    // same path.
    auto updater = slot.lock();
    if (!updater) {
        updater = std::make_shared<AppcastUpdater>(bundle);
        slot = updater;
    }
    return updater;
}

AppcastUpdater::Result AppcastUpdater::check() const {
    Result result;
    // Filled in before anything can fail, so failed results carry it too. A bundle without a
    // version counts as "0", below any listed version with a number above zero.
    result.currentVersion = infoString(bundle_, "CFBundleShortVersionString").value_or("0");
    auto fail = [&](std::string problem) {
        result.outcome = Outcome::failed;
        result.problem = std::move(problem);
        return result;
    };
    auto current = Version::parse(result.currentVersion);
    if (!current) {
        return fail("the running version \"" + result.currentVersion + "\" is not a version number");
    }
    auto address = platform::UserDefaults::standard().stringForKey(appcastURLKey);
    if (!address || address->empty()) {
        return fail(std::string("no appcast address is set (") + appcastURLKey + ")");
    }
    auto url = platform::URL::parse(*address);
    if (!url || !url->isFileURL()) {
        return fail("the appcast " + *address + " is not a file URL; only local appcasts can be read");
    }
    const std::string path = url->path();
    std::string problem;
    auto read = readAppcastBounded(path, maximumAppcastBytes,
                                   std::chrono::steady_clock::now() + readTimeLimit_.load(), problem);
    if (!read) {
        return fail(problem);
    }
    const std::string text = std::move(*read);
    // Depth is judged on the raw text, before any JSON value is built from it.
    if (platform::jsonNestsDeeperThan(text)) {
        return fail("the appcast " + path + " nests too deeply");
    }
    // The false argument turns parse exceptions off; malformed text comes back as a discarded
    // value, which the next test catches.
    Json json = Json::parse(text, nullptr, false);
    if (json.is_discarded() || !json.is_object() || !json.contains("items") || !json["items"].is_array()) {
        return fail("the appcast " + path + " is not a JSON object with a list of \"items\"");
    }
    std::optional<Version> newest;
    for (const auto& item : json["items"]) {
        // One unusable entry is skipped and does not fail the check; the check fails when no entry
        // is usable.
        if (!item.is_object() || !item.contains("version") || !item["version"].is_string()) {
            continue;
        }
        const std::string text = item["version"].get<std::string>();
        auto version = Version::parse(text);
        // A strict comparison keeps the first of equal versions, so "1.0" followed by "1" is
        // reported as "1.0". The text is stored as written, since parsing drops trailing zeros.
        if (version && (!newest || Version::compare(*version, *newest) > 0)) {
            newest = version;
            result.newestVersion = text;
        }
    }
    if (!newest) {
        return fail("the appcast " + path + " lists no valid version");
    }
    // A running version above everything listed also counts as up to date.
    result.outcome =
        Version::compare(*newest, *current) > 0 ? Outcome::newerVersionAvailable : Outcome::upToDate;
    return result;
}

void AppcastUpdater::checkForUpdates(const void*) {
    ++checks_;
    // Settings and the bundle are read on the background queue too: both are safe from any thread.
    std::weak_ptr<AppcastUpdater> weakSelf = weak_from_this();
    dispatch::Queue::global(dispatch::QoS::userInitiated)->async([weakSelf] {
        // Holds the updater for the length of the read. The second block takes its own weak
        // reference, so an updater released in between shows no alert.
        auto self = weakSelf.lock();
        if (!self) {
            return;
        }
        Result result = self->check();
        dispatch::Queue::main()->async([weakSelf, result = std::move(result)] {
            if (auto owner = weakSelf.lock()) {
                owner->show(result);
            }
        });
    });
}

void AppcastUpdater::show(const Result& result) {
    const std::string name = infoString(bundle_, "CFBundleName").value_or("Velmar");
    platform::ui::Alert alert;
    switch (result.outcome) {
        case Outcome::upToDate:
            alert.setMessageText(name + " is up to date");
            alert.setInformativeText(name + " " + result.currentVersion +
                                     " is the newest version available.");
            alert.setAlertStyle(platform::ui::AlertStyle::informational);
            break;
        case Outcome::newerVersionAvailable:
            alert.setMessageText("A newer version of " + name + " is available");
            // check sets newestVersion before it can return this outcome, so the dereference has a
            // value.
            alert.setInformativeText(name + " " + *result.newestVersion + " is available; you have " +
                                     result.currentVersion + ".");
            alert.setAlertStyle(platform::ui::AlertStyle::informational);
            break;
        // The user gets a general message; the specific problem goes to the log line below.
        case Outcome::failed:
            alert.setMessageText("Updates could not be checked");
            alert.setInformativeText("Try again later.");
            alert.setAlertStyle(platform::ui::AlertStyle::warning);
            break;
    }
    // Logged before the alert runs, so the record does not depend on when or how it is answered.
    if (logger_) {
        logger_->info(
            [&] {
                return std::string("Checked for updates. outcome=") +
                       (result.outcome == Outcome::upToDate                ? "upToDate"
                        : result.outcome == Outcome::newerVersionAvailable ? "newerVersionAvailable"
                                                                           : "failed") +
                       " current=" + result.currentVersion + " newest=" + result.newestVersion.value_or("") +
                       (result.problem.empty() ? "" : " problem=" + result.problem);
            },
            "checkForUpdates(_:)");
    }
    alert.addButton("OK");
    alert.runModal();
}

}  // namespace updatekit
