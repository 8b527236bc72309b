#pragma once

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Foundation/Bundle.h"
#include "Support/Logging/Logger.h"

// The kit's appcast updater for one bundle. Asked to check, it reads the appcast at the address of
// the user-defaults setting "update.appcastURL" (registered default: the bundle's information key
// "VelmarAppcastURL"), finds the newest version it lists and tells the user, in an alert of the UI
// kit, whether the running version ("CFBundleShortVersionString") is up to date or a newer version
// is available. It never downloads, installs or runs anything.
//
// The appcast is a JSON file of at most 1 MiB:
//
//     {"items": [{"version": "0.2.0", "title": "Velmar 0.2", "notes": "..."}]}
//
// Only file URLs are read (the stand-in has no network); any other address, an unreadable or
// malformed appcast, or one without a valid version, gives an alert saying the check failed, and
// the reason in the log. The appcast is read off the main thread and bounded in size and in time:
// a feed that never ends (a device, a FIFO fed for ever) or is too slow (a FIFO whose writer
// stalls) is a failed check, and the main thread never waits on it. Versions are dotted numbers compared part by part ("0.10" > "0.9",
// "1.0" == "1"); a suffix after the numbers ("1.2-beta") counts as older than the plain number.
namespace updatekit {

struct Version {
    std::vector<unsigned long> parts;
    std::string suffix;  // empty for a release
    static std::optional<Version> parse(const std::string& text);
    // <0, 0, >0
    static int compare(const Version& a, const Version& b);
};

class AppcastUpdater : public std::enable_shared_from_this<AppcastUpdater> {
public:
    static constexpr const char* appcastURLKey = "update.appcastURL";
    static constexpr const char* bundleAppcastURLKey = "VelmarAppcastURL";
    static constexpr std::uintmax_t maximumAppcastBytes = 1024 * 1024;

    enum class Outcome { upToDate, newerVersionAvailable, failed };
    struct Result {
        Outcome outcome = Outcome::failed;
        std::string currentVersion;
        std::optional<std::string> newestVersion;
        std::string problem;  // for `failed`
    };

    explicit AppcastUpdater(platform::Bundle bundle);

    // The process's updater for a bundle: one per bundle path.
    static std::shared_ptr<AppcastUpdater> forBundle(const platform::Bundle& bundle);

    void setLogger(std::shared_ptr<logging::Logger> logger) { logger_ = std::move(logger); }

    // Starts a check and shows the answer on the main queue when it comes; `sender` is unused, as
    // the platform's updater allows. The reading happens on a background queue.
    void checkForUpdates(const void* sender = nullptr);
    // Checks without showing anything, on the calling thread.
    Result check() const;

    // How long the appcast may take to arrive, from the start of its reading (10 seconds).
    void setReadTimeLimit(std::chrono::milliseconds limit) { readTimeLimit_ = limit; }

    int checkCount() const { return checks_; }
    const platform::Bundle& bundle() const { return bundle_; }

private:
    void show(const Result& result);

    platform::Bundle bundle_;
    std::shared_ptr<logging::Logger> logger_;
    int checks_ = 0;
    std::atomic<std::chrono::milliseconds> readTimeLimit_{std::chrono::seconds(10)};
};

}  // namespace updatekit
