#pragma once

#include <cstdint>

#include "Platform/Process/Pid.h"

// The process manager's calls: the serial number of a process and bringing a process to the
// front.
namespace platform::process {

using Status = std::int32_t;

inline constexpr Status noErr = 0;
inline constexpr Status procNotFound = -600;

struct ProcessSerialNumber {
    std::uint32_t highLongOfPSN = 0;
    std::uint32_t lowLongOfPSN = 0;
    bool operator==(const ProcessSerialNumber&) const = default;
};

// Options of setFrontProcessWithOptions: bring only the front window forward.
inline constexpr std::uint32_t setFrontProcessFrontWindowOnly = 1;

// Writes the serial number of the process into `psn`; procNotFound (and `psn` untouched) when
// no application has that process identifier.
Status getProcessForPid(Pid pid, ProcessSerialNumber& psn);

// Activates the process: with setFrontProcessFrontWindowOnly only its front window comes forward,
// otherwise all its windows do. procNotFound for an unknown serial number.
Status setFrontProcessWithOptions(const ProcessSerialNumber& psn, std::uint32_t options);

}  // namespace platform::process
