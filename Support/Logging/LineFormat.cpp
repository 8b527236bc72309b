/*
 * Gives log lines their layout through spdlog's pattern formatter and writes single records to a
 * spdlog sink. A record is turned into a spdlog message with a converted level; when the sink
 * formats it, the two custom flags convert the level back to its name and add the thread's name.
 * The two level conversions must therefore stay exact inverses for the levels a line can have.
 */
#include "Support/Logging/LineFormat.h"

#include <pthread.h>

#include <cstring>
#include <string>

#include <spdlog/details/log_msg.h>
#include <spdlog/pattern_formatter.h>

namespace logging::lineFormat {

namespace {

// Flags of our own in the pattern; spdlog's built-in flags give the rest.
constexpr char kLevelFlag = 'Q';
constexpr char kThreadNameFlag = 'N';
// Blanks part the fields; %s is the file's base name, %# its line and %e the milliseconds.
constexpr const char* kPattern = "%Y-%m-%d %H:%M:%S.%e [%Q] [%N] %! %s:%# %v";

spdlog::level::level_enum toSpdlog(Level level) {
    switch (level) {
        case Level::verbose:
            return spdlog::level::trace;
        case Level::debug:
            return spdlog::level::debug;
        case Level::info:
            return spdlog::level::info;
        case Level::warning:
            return spdlog::level::warn;
        case Level::error:
            return spdlog::level::err;
        case Level::severe:
            return spdlog::level::critical;
        case Level::none:
            break;
    }
    return spdlog::level::off;
}

Level fromSpdlog(spdlog::level::level_enum level) {
    switch (level) {
        case spdlog::level::trace:
            return Level::verbose;
        case spdlog::level::debug:
            return Level::debug;
        case spdlog::level::info:
            return Level::info;
        case spdlog::level::warn:
            return Level::warning;
        case spdlog::level::err:
            return Level::error;
        case spdlog::level::critical:
            return Level::severe;
        default:
            break;
    }
    return Level::none;
}

void append(spdlog::memory_buf_t& dest, std::string_view text) {
    dest.append(text.data(), text.data() + text.size());
}

// Our level names ("warning", "severe") rather than spdlog's ("warn", "critical").
class LevelFlag final : public spdlog::custom_flag_formatter {
public:
    void format(const spdlog::details::log_msg& msg, const std::tm&, spdlog::memory_buf_t& dest) override {
        append(dest, levelName(fromSpdlog(msg.level)));
    }
    // spdlog clones a formatter together with its flags; this one has no state, so a new object
    // serves as the copy.
    std::unique_ptr<custom_flag_formatter> clone() const override { return std::make_unique<LevelFlag>(); }
};

// The name of the calling thread. Lines are formatted on the thread that logs, so the name is the
// caller's own.
class ThreadNameFlag final : public spdlog::custom_flag_formatter {
public:
    void format(const spdlog::details::log_msg& msg, const std::tm&, spdlog::memory_buf_t& dest) override {
        char name[16] = {};
        // An unnamed thread, or a failed query, falls back to the numeric id so that the field is
        // not empty.
        if (pthread_getname_np(pthread_self(), name, sizeof name) == 0 && name[0] != '\0') {
            append(dest, std::string_view(name, strnlen(name, sizeof name)));
        } else {
            append(dest, std::to_string(msg.thread_id));
        }
    }
    std::unique_ptr<custom_flag_formatter> clone() const override {
        return std::make_unique<ThreadNameFlag>();
    }
};

}  // namespace

std::unique_ptr<spdlog::formatter> makeFormatter(std::string lineEnd) {
    spdlog::pattern_formatter::custom_flags flags;
    flags[kLevelFlag] = std::make_unique<LevelFlag>();
    flags[kThreadNameFlag] = std::make_unique<ThreadNameFlag>();
    return std::make_unique<spdlog::pattern_formatter>(kPattern, spdlog::pattern_time_type::local,
                                                       std::move(lineEnd), std::move(flags));
}

void write(spdlog::sinks::sink& sink, const Record& record) {
    // spdlog wants the function name as a C string.
    const std::string function(record.function);
    const spdlog::source_loc location{record.file, static_cast<int>(record.line), function.c_str()};
    const spdlog::details::log_msg msg(location, "", toSpdlog(record.level),
                                       spdlog::string_view_t(record.message.data(), record.message.size()));
    // Called on the sink directly, without the level check a spdlog logger would make first.
    sink.log(msg);
}

}  // namespace logging::lineFormat
