/*
 * Turns the start and each tracked event into JSON lines, appends them to a capped local store and
 * mirrors them to an optional logger. One mutex guards the store, the configuration, the started
 * flag and the logger, so a call sees them in a consistent state. Configuration has to come before
 * the start, which freezes it, and events that arrive earlier are dropped. Start and event lines
 * share a last step that expects the mutex to be held already.
 */
#include "Frameworks/UsageAnalyticsClient/UsageAnalyticsManager.h"

#include <nlohmann/json.hpp>

#include "Support/Dispatch/Clock.h"

namespace usageanalytics {

namespace {

using Json = nlohmann::json;

// Event names and properties are the program's and the download's text, not always valid UTF-8:
// an ill-formed sequence becomes U+FFFD instead of failing the line.
std::string dumpLine(const Json& json) {
    // An indent of -1 gives the compact form, and line breaks inside strings are written as
    // escapes, so a record takes exactly one line.
    return json.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace

UsageAnalyticsManager::Options UsageAnalyticsManager::Options::standard() {
    return Options{EventStore::standardFolder(), EventStore::defaultMaximumBytes};
}

// The first call builds the manager; concurrent first calls wait for that one construction.
UsageAnalyticsManager& UsageAnalyticsManager::shared() {
    // Never destroyed: events may be tracked from other threads while the process exits.
    static auto* manager = new UsageAnalyticsManager(Options::standard());
    return *manager;
}

UsageAnalyticsManager::UsageAnalyticsManager(Options options)
    : store_(std::move(options.folder), options.maximumBytes) {}

void UsageAnalyticsManager::configure(std::string identifier) {
    std::lock_guard lock(mutex_);
    // The identifier stays fixed while started, so event lines carry the same one as the start
    // line.
    if (started_) {
        if (logger_) {
            logger_->warning("Ignored configuration because the manager has started.",
                             "configure(identifier:)");
        }
        return;
    }
    identifier_ = std::move(identifier);
    if (logger_) {
        logger_->debug([&] { return "Configured. identifier=" + *identifier_; }, "configure(identifier:)");
    }
}

void UsageAnalyticsManager::setDisableCrashManager(bool disabled) {
    std::lock_guard lock(mutex_);
    // Unlike configure(), a late call is ignored without a log line.
    if (!started_) {
        crashManagerDisabled_ = disabled;
    }
}

void UsageAnalyticsManager::start() {
    std::lock_guard lock(mutex_);
    if (started_) {
        return;
    }
    if (!identifier_) {
        if (logger_) {
            logger_->warning("Not started because no identifier is configured.", "start()");
        }
        return;
    }
    // Set before the line is kept and not undone when the append fails: the manager then runs
    // without a start line in the store.
    started_ = true;
    const Json line = {{"kind", "start"},
                       {"time", dispatch::wallClockSeconds()},
                       {"identifier", *identifier_},
                       {"crashManagerDisabled", crashManagerDisabled_}};
    keepLocked(dumpLine(line), "start()");
}

bool UsageAnalyticsManager::isStarted() const {
    std::lock_guard lock(mutex_);
    return started_;
}

bool UsageAnalyticsManager::isCrashManagerDisabled() const {
    std::lock_guard lock(mutex_);
    return crashManagerDisabled_;
}

// Returns a copy, so the caller holds no reference into state that the mutex guards.
std::optional<std::string> UsageAnalyticsManager::identifier() const {
    std::lock_guard lock(mutex_);
    return identifier_;
}

void UsageAnalyticsManager::setLogger(std::shared_ptr<logging::Logger> logger) {
    std::lock_guard lock(mutex_);
    logger_ = std::move(logger);
}

std::vector<std::string> UsageAnalyticsManager::keptLines() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> errors;
    // Read errors become warnings, and the caller still gets the lines the store returned.
    auto lines = store_.records(&errors);
    if (logger_) {
        for (const auto& error : errors) {
            logger_->warning([&] { return "Could not read kept lines. reason=" + error; }, "keptLines()");
        }
    }
    return lines;
}

std::optional<std::filesystem::path> UsageAnalyticsManager::keptFile() const {
    std::lock_guard lock(mutex_);
    return store_.file();
}

void UsageAnalyticsManager::resetForTesting(Options options) {
    std::lock_guard lock(mutex_);
    // Swapped under the mutex: an event being kept finishes in the old store, and a later one
    // finds the manager not started and is dropped.
    store_ = EventStore(std::move(options.folder), options.maximumBytes);
    identifier_.reset();
    crashManagerDisabled_ = false;
    started_ = false;
    logger_.reset();
}

void UsageAnalyticsManager::keepEvent(std::string_view name,
                                      const MetricsManager::Properties& properties,
                                      const MetricsManager::Measurements& measurements) {
    constexpr std::string_view function = "trackEvent(name:properties:measurements:)";
    std::lock_guard lock(mutex_);
    // The check and the append share one hold of the mutex, so a reset cannot fall between them.
    // Past this point identifier_ has a value, because start() refuses to run without one.
    if (!started_) {
        if (logger_) {
            logger_->debug(
                [&] {
                    return "Dropped event because the manager has not started. name=" + std::string(name);
                },
                function);
        }
        return;
    }
    const Json line = {{"kind", "event"},
                       {"time", dispatch::wallClockSeconds()},
                       {"identifier", *identifier_},
                       {"name", name},
                       {"properties", properties},
                       {"measurements", measurements}};
    keepLocked(dumpLine(line), function);
}

// Call with mutex_ held. The mutex is not recursive, so locking it here, or calling a public
// method that does, would deadlock.
void UsageAnalyticsManager::keepLocked(const std::string& line, std::string_view function) {
    if (!store_.folder()) {
        if (logger_) {
            logger_->debug([&] { return "Not sent. line=" + line; }, function);
        }
        return;
    }
    std::string error;
    const auto result = store_.append(line, &error);
    // Tested only after the append, so lines are kept with or without a logger.
    if (!logger_) {
        return;
    }
    switch (result) {
        case EventStore::AppendResult::appended:
            logger_->debug([&] { return "Kept instead of sending. line=" + line; }, function);
            break;
        case EventStore::AppendResult::tooLarge:
            logger_->warning(
                [&] {
                    return "Not kept because the line exceeds the cap. bytes=" + std::to_string(line.size());
                },
                function);
            break;
        case EventStore::AppendResult::failed:
            logger_->warning([&] { return "Could not keep line. line=" + line + " reason=" + error; },
                             function);
            break;
    }
}

}  // namespace usageanalytics
