/*
 * Keeps usage reports, unhandled-exception issues and lines handed in by callers as JSON lines in
 * one EventStore. UpdateKit itself holds no data: its methods lock the mutex of a single
 * process-wide State and work on that. Writing goes through keepLocked, which needs the lock
 * already held, and reading back goes through the store's records. setUpIssueReporter can install
 * a terminate handler that writes a last line and then hands over to the handler that was there
 * before.
 */
#include "Frameworks/UpdateKit/UpdateKit.h"

#include <exception>
#include <mutex>

#include <nlohmann/json.hpp>

#include "Frameworks/UsageAnalyticsClient/EventStore.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Support/Dispatch/Clock.h"

namespace updatekit {

namespace {

using Json = nlohmann::json;

struct State {
    std::mutex mutex;
    // The standard folder is in use from the first access to the state until resetForTesting puts
    // another store in its place.
    usageanalytics::EventStore store{UpdateKit::Options::standard().folder,
                                     usageanalytics::EventStore::defaultMaximumBytes};
    std::shared_ptr<logging::Logger> logger;
    bool issueReporterSetUp = false;
    bool reportUnhandled = false;
    std::terminate_handler previousHandler = nullptr;
};

State& state() {
    // Allocated once and never deleted, so the state is still usable by code that runs during
    // static destruction, such as the terminate handler.
    static auto* s = new State();
    return *s;
}

std::string dumpLine(const Json& json) {
    // An indent of -1 keeps the object on one line, which the line-based store depends on. The
    // replace handler swaps invalid UTF-8 for U+FFFD instead of throwing, which matters for
    // exception texts, as they may hold any bytes.
    return json.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// The caller must hold s.mutex. Without a folder the line is dropped silently; a failed append
// only gives a warning, so callers never learn of it.
void keepLocked(State& s, const std::string& line) {
    if (!s.store.folder()) {
        return;
    }
    std::string error;
    // A line over the cap comes back as tooLarge with error left empty, so its warning carries no
    // reason.
    if (s.store.append(line, &error) != usageanalytics::EventStore::AppendResult::appended && s.logger) {
        s.logger->warning("Could not keep a line of the update kit." + (error.empty() ? "" : " reason=" + error),
                          "keep(line:)");
    }
}

[[noreturn]] void unhandledIssue() {
    std::string what = "unknown";
    // There is no current exception when std::terminate was called directly; then, and for types
    // not derived from std::exception, the text stays "unknown".
    if (auto current = std::current_exception()) {
        try {
            std::rethrow_exception(current);
        } catch (const std::exception& exception) {
            what = exception.what();
        } catch (...) {
        }
    }
    auto& s = state();
    std::terminate_handler previous = nullptr;
    {
        std::lock_guard lock(s.mutex);
        keepLocked(s, dumpLine({{"kind", "issue"}, {"time", dispatch::wallClockSeconds()}, {"what", what}}));
        // Copied under the lock but called after its release, so the previous handler does not run
        // while the kit is locked.
        previous = s.previousHandler;
    }
    if (previous) {
        previous();
    }
    // A terminate handler must not return, so this ends the process when there was no previous
    // handler or it came back.
    std::abort();
}

}  // namespace

UpdateKit::Options UpdateKit::Options::standard() {
    auto folder = usageanalytics::EventStore::standardFolder();
    if (folder) {
        // Swaps the last component only: <data>/velmar/usage-analytics becomes
        // <data>/velmar/update-kit.
        folder = folder->parent_path() / "update-kit";
    }
    return Options{folder};
}

UpdateKit::UpdateKit() = default;

UpdateKit& UpdateKit::shared() {
    static auto* kit = new UpdateKit();
    return *kit;
}

void UpdateKit::sendUsageReport(const void*, const void*) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    std::string version = "0";
    if (const auto* value =
            platform::Bundle::main().objectForInfoDictionaryKey("CFBundleShortVersionString")) {
        version = platform::stringFromProperty(*value).value_or("0");
    }
    keepLocked(
        s, dumpLine({{"kind", "usageReport"}, {"time", dispatch::wallClockSeconds()}, {"version", version}}));
    if (s.logger) {
        s.logger->debug([&] { return "Kept a usage report. version=" + version; },
                        "sendUsageReport(data:delegate:)");
    }
}

void UpdateKit::setUpIssueReporter(const void*, bool reportUnhandledIssues) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    // Installs only once. A second installation would save unhandledIssue as its own previous
    // handler, and it would then call itself without end.
    if (reportUnhandledIssues && !s.reportUnhandled) {
        s.previousHandler = std::set_terminate(unhandledIssue);
    }
    s.issueReporterSetUp = true;
    // Once on, reporting stays on: a later call with false does not remove the handler.
    s.reportUnhandled = s.reportUnhandled || reportUnhandledIssues;
}

bool UpdateKit::isIssueReporterSetUp() const {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    return s.issueReporterSetUp;
}

bool UpdateKit::reportsUnhandledIssues() const {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    return s.reportUnhandled;
}

void UpdateKit::setLogger(std::shared_ptr<logging::Logger> logger) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.logger = std::move(logger);
}

std::vector<std::string> UpdateKit::keptLines() const {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    // Lines given to keepLine that are not whole JSON objects are stored but do not appear here,
    // because records() filters them out.
    return s.store.records();
}

std::optional<std::filesystem::path> UpdateKit::keptFile() const {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    return s.store.file();
}

void UpdateKit::keepLine(const std::string& jsonLine) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    keepLocked(s, jsonLine);
}

void UpdateKit::resetForTesting(Options options) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.store = usageanalytics::EventStore(std::move(options.folder),
                                         usageanalytics::EventStore::defaultMaximumBytes);
    s.logger.reset();
    s.issueReporterSetUp = false;
    // Restores the earlier handler only if ours was installed; otherwise previousHandler is null
    // and would wipe out a handler set elsewhere. Clearing the flag lets a later setup install
    // again.
    if (s.reportUnhandled) {
        std::set_terminate(s.previousHandler);
        s.reportUnhandled = false;
        s.previousHandler = nullptr;
    }
}

}  // namespace updatekit
