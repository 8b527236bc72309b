#pragma once

#include <concepts>
#include <cstdint>
#include <functional>
#include <source_location>
#include <string_view>
#include <type_traits>

#include "Support/Logging/Level.h"

namespace logging {

// One line on its way to the destinations. The views are valid only during the call that receives
// the record; whoever keeps a record copies what it needs.
struct Record {
    Level level = Level::info;
    std::string_view function;  // the caller's name in the form "add(element:)"
    std::string_view message;
    const char* file = "";  // the source file as the compiler names it
    std::uint_least32_t line = 0;
};

// A function producing the text of a line: called only when the line will be written.
template <typename F>
concept MessageFunction =
    std::invocable<F&> && std::convertible_to<std::invoke_result_t<F&>, std::string_view>;

// The logger every part of the program is handed, through std::shared_ptr<logging::Logger>.
// Callable from any thread.
//
// Each call passes the message, the name of the calling function in the form "add(element:)" or
// "loadData()", and (filled in by the compiler) the source file and line of the call:
//
//     log->debug([&] { return "Added window. windowID=" + std::to_string(id); }, "add(element:)");
//     log->info("Tracking started.", "start()");
//
// A message given as a function is built only when some destination takes the line, so a
// disabled level costs one virtual call. A plain text is for messages that cost nothing to make.
class Logger {
public:
    virtual ~Logger();

    // True when a line at `level` would be written somewhere. Never true for Level::none.
    virtual bool isEnabled(Level level) const = 0;

    // Writes a line whose text is already made. The operations below call it only after
    // `isEnabled(record.level)`.
    virtual void write(const Record& record) = 0;

    template <MessageFunction F>
    void log(Level level,
             F&& message,
             std::string_view function,
             std::source_location where = std::source_location::current()) {
        if (level == Level::none || !isEnabled(level)) {
            return;
        }
        decltype(auto) text = std::invoke(message);
        write(Record{level, function, std::string_view(text), where.file_name(), where.line()});
    }

    void log(Level level,
             std::string_view message,
             std::string_view function,
             std::source_location where = std::source_location::current()) {
        if (level == Level::none || !isEnabled(level)) {
            return;
        }
        write(Record{level, function, message, where.file_name(), where.line()});
    }

    template <MessageFunction F>
    void verbose(F&& message,
                 std::string_view function,
                 std::source_location where = std::source_location::current()) {
        log(Level::verbose, message, function, where);
    }
    void verbose(std::string_view message,
                 std::string_view function,
                 std::source_location where = std::source_location::current()) {
        log(Level::verbose, message, function, where);
    }

    template <MessageFunction F>
    void debug(F&& message,
               std::string_view function,
               std::source_location where = std::source_location::current()) {
        log(Level::debug, message, function, where);
    }
    void debug(std::string_view message,
               std::string_view function,
               std::source_location where = std::source_location::current()) {
        log(Level::debug, message, function, where);
    }

    template <MessageFunction F>
    void info(F&& message,
              std::string_view function,
              std::source_location where = std::source_location::current()) {
        log(Level::info, message, function, where);
    }
    void info(std::string_view message,
              std::string_view function,
              std::source_location where = std::source_location::current()) {
        log(Level::info, message, function, where);
    }

    template <MessageFunction F>
    void warning(F&& message,
                 std::string_view function,
                 std::source_location where = std::source_location::current()) {
        log(Level::warning, message, function, where);
    }
    void warning(std::string_view message,
                 std::string_view function,
                 std::source_location where = std::source_location::current()) {
        log(Level::warning, message, function, where);
    }

    template <MessageFunction F>
    void error(F&& message,
               std::string_view function,
               std::source_location where = std::source_location::current()) {
        log(Level::error, message, function, where);
    }
    void error(std::string_view message,
               std::string_view function,
               std::source_location where = std::source_location::current()) {
        log(Level::error, message, function, where);
    }

    template <MessageFunction F>
    void severe(F&& message,
                std::string_view function,
                std::source_location where = std::source_location::current()) {
        log(Level::severe, message, function, where);
    }
    void severe(std::string_view message,
                std::string_view function,
                std::source_location where = std::source_location::current()) {
        log(Level::severe, message, function, where);
    }
};

}  // namespace logging
