/*
 * Writes a JSON line for the start and for events and error reports that come after it. A value in
 * distribution_ is what marks the service as started, and the tracking calls return early without
 * it. Lines go through keepLocked(), which appends them to the store or logs why it could not. One
 * mutex guards the store, the channel and the logger together.
 */
#include "Frameworks/Lorvex/LorvexService.h"

#include <nlohmann/json.hpp>

#include "Support/Dispatch/Clock.h"

namespace lorvex {

namespace {

using Json = nlohmann::json;

std::string dumpLine(const Json& json) {
    // An indent of -1 gives compact output, and line breaks inside strings are escaped, so a
    // record stays on one line.
    return json.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace

LorvexService::Options LorvexService::Options::standard() {
    auto folder = usageanalytics::EventStore::standardFolder();
    if (folder) {
        // Swaps the last part of the usage store's folder for "lorvex", making the two folders
        // siblings. Without a standard folder the option stays empty.
        folder = folder->parent_path() / "lorvex";
    }
    return Options{folder, usageanalytics::EventStore::defaultMaximumBytes};
}

LorvexService& LorvexService::shared() {
    // Initialized once even if several threads come first together, and left undeleted so that
    // code running at exit can still use it.
    static auto* service = new LorvexService(Options::standard());
    return *service;
}

LorvexService::LorvexService(Options options) : store_(std::move(options.folder), options.maximumBytes) {}

void LorvexService::start(std::string distribution, std::shared_ptr<logging::Logger> logger) {
    std::lock_guard lock(mutex_);
    if (distribution_) {
        return;
    }
    distribution_ = std::move(distribution);
    logger_ = std::move(logger);
    // Written under the same lock that sets the channel, so no event can get in ahead of the start
    // line.
    keepLocked(
        dumpLine(
            {{"kind", "start"}, {"time", dispatch::wallClockSeconds()}, {"distribution", *distribution_}}),
        "initialize()");
}

bool LorvexService::isStarted() const {
    std::lock_guard lock(mutex_);
    return distribution_.has_value();
}

void LorvexService::trackEvent(std::string_view name,
                               const Properties& properties,
                               const Measurements& measurements) {
    std::lock_guard lock(mutex_);
    if (!distribution_) {
        return;
    }
    keepLocked(dumpLine({{"kind", "event"},
                         {"time", dispatch::wallClockSeconds()},
                         {"name", name},
                         {"properties", properties},
                         {"measurements", measurements}}),
               "track(event:)");
}

void LorvexService::trackError(std::string_view message,
                               std::int64_t code,
                               const std::string& userInfoJson,
                               std::string_view distribution) {
    std::lock_guard lock(mutex_);
    if (!distribution_) {
        return;
    }
    // Parsing without exceptions gives a discarded value for malformed text; an empty object then
    // stands in, and the report is still kept.
    Json userInfo = Json::parse(userInfoJson, nullptr, false);
    keepLocked(dumpLine({{"kind", "error"},
                         {"time", dispatch::wallClockSeconds()},
                         {"distribution", distribution},
                         {"message", message},
                         {"code", code},
                         {"userInfo", userInfo.is_discarded() ? Json::object() : userInfo}}),
               "track(errorEvent:)");
}

std::vector<std::string> LorvexService::keptLines() const {
    std::lock_guard lock(mutex_);
    return store_.records();
}

std::optional<std::filesystem::path> LorvexService::keptFile() const {
    std::lock_guard lock(mutex_);
    return store_.file();
}

void LorvexService::resetForTesting(Options options) {
    std::lock_guard lock(mutex_);
    // Lines already written stay in the old folder. Clearing the channel below means start() must
    // be called again before anything is kept.
    store_ = usageanalytics::EventStore(std::move(options.folder), options.maximumBytes);
    distribution_.reset();
    logger_.reset();
}

// The caller must hold mutex_, which is not recursive, so locking it again here would deadlock.
void LorvexService::keepLocked(const std::string& line, std::string_view function) {
    if (!store_.folder()) {
        if (logger_) {
            logger_->debug([&] { return "Not sent. line=" + line; }, function);
        }
        return;
    }
    std::string error;
    const auto result = store_.append(line, &error);
    if (!logger_) {
        return;
    }
    if (result == usageanalytics::EventStore::AppendResult::failed) {
        logger_->warning(
            [&] { return "Could not keep a line. file=" + store_.file()->string() + " reason=" + error; },
            function);
    } else if (result == usageanalytics::EventStore::AppendResult::tooLarge) {
        logger_->warning("Dropped a line longer than the file's cap.", function);
    }
}

}  // namespace lorvex
