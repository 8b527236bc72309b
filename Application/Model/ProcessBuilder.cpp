/*
 * Builds Process records from optional fields, and derives a changed record from an existing one
 * by filling a builder and moving it out.
 */
#include "Application/Model/ProcessBuilder.h"

namespace velmar {

std::optional<Process> ProcessBuilder::build() const& {
    // The temporary copy selects the && overload, so this builder keeps its fields.
    return ProcessBuilder(*this).build();
}

std::optional<Process> ProcessBuilder::build() && {
    // Only presence counts: an empty name or window list passes.
    if (!pid || !name || !windows || !hasHadWindow) {
        return std::nullopt;
    }
    Process process;
    process.pid = *pid;
    process.name = std::move(*name);
    process.icon = std::move(icon);
    process.windows = std::move(*windows);
    process.executableURL = std::move(executableURL);
    process.bundleURL = std::move(bundleURL);
    process.hasHadWindow = *hasHadWindow;
    return process;
}

Process copy(const Process& process, WindowList windows) {
    ProcessBuilder builder;
    builder.pid = process.pid;
    builder.name = process.name;
    builder.icon = process.icon;
    builder.executableURL = process.executableURL;
    builder.bundleURL = process.bundleURL;
    // Must read the list before the move below empties it.
    builder.hasHadWindow = process.hasHadWindow || !windows.empty();
    builder.windows = std::move(windows);
    return *std::move(builder).build();
}

}  // namespace velmar
