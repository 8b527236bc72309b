#pragma once

#include <memory>
#include <string>

#include <spdlog/formatter.h>
#include <spdlog/sinks/sink.h>

#include "Support/Logging/Logger.h"

// How the destinations lay out a line, shared by every spdlog sink behind them. Only the
// destinations' sources include this header.
namespace logging::lineFormat {

// "2024-05-01 14:03:07.123 [debug] [main] add(element:) Model.cpp:42 Added window. windowID=7":
// local date and time, level, the calling thread's name (its id when it has none), the calling
// function, source file name and line, then the message.
// `lineEnd` ends each line: a file wants a newline, the system log none.
std::unique_ptr<spdlog::formatter> makeFormatter(std::string lineEnd = "\n");

// Hands `record` to `sink`, stamped with the current time and thread.
void write(spdlog::sinks::sink& sink, const Record& record);

}  // namespace logging::lineFormat
