#pragma once

#include <filesystem>
#include <string>
#include <vector>

// Runs a program as a person would from a shell, for tests of what a program says on bad input.
namespace base::testing {

struct ProgramOutcome {
    int exitStatus = -1;  // 128 + the signal's number when a signal ended it
    std::string output;   // what it printed, standard output and errors together
};

// Runs `program` with `arguments`, in which "{folder}" stands for `folder`, and the `environment`
// entries ("NAME=value"; anything else throws std::invalid_argument) added to the test's own.
// Standard input is empty; what it prints is kept in a file in `folder`.
ProgramOutcome runProgram(const std::string& program,
                          std::vector<std::string> arguments,
                          const std::filesystem::path& folder,
                          const std::vector<std::string>& environment = {});

}  // namespace base::testing
