/*
 * Builds one shell command from environment assignments, the program and its arguments, runs it
 * through std::system with its output sent to a file, then reads that file back.
 */
#include "Support/Base/Testing/RunProgram.h"

#include <sys/wait.h>

#include <cstdlib>
#include <stdexcept>

#include "Support/Base/Testing/TemporaryFolder.h"

namespace base::testing {
namespace {

// One word for the shell, whatever it holds.
std::string runProgramQuoted(const std::string& word) {
    std::string quoted = "'";
    for (char c : word) {
        // A single quote cannot be escaped inside single quotes, so it closes them, adds an
        // escaped quote and reopens them: it's becomes 'it'\''s'.
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

}  // namespace

ProgramOutcome runProgram(const std::string& program,
                          std::vector<std::string> arguments,
                          const std::filesystem::path& folder,
                          const std::vector<std::string>& environment) {
    std::string command;
    for (const auto& entry : environment) {
        const auto equals = entry.find('=');
        if (equals == std::string::npos || equals == 0) {
            throw std::invalid_argument("runProgram: an environment entry is NAME=value, not \"" + entry +
                                        "\"");
        }
        // The name and equals sign stay unquoted, or the shell would take the word for a command.
        command += entry.substr(0, equals + 1) + runProgramQuoted(entry.substr(equals + 1)) + " ";
    }
    command += runProgramQuoted(program);
    for (auto& argument : arguments) {
        for (auto at = argument.find("{folder}"); at != std::string::npos; at = argument.find("{folder}")) {
            // 8 is the length of "{folder}".
            argument.replace(at, 8, folder.string());
        }
        command += " " + runProgramQuoted(argument);
    }
    const auto output = folder / "output.txt";
    command += " >" + runProgramQuoted(output.string()) + " 2>&1 </dev/null";
    const int status = std::system(command.c_str());
    ProgramOutcome outcome;
    // Covers a signal that ended the process system() waited for: signal 6 gives 134, the form a
    // shell also uses.
    outcome.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    outcome.output = readFile(output);
    return outcome;
}

}  // namespace base::testing
