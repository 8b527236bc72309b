#pragma once

// One run of the Velmar executable for the X11 suite, as a person starts it.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace velmar::testing {

namespace fs = std::filesystem;

inline std::string readAll(const fs::path& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The environment to run the executable on the X11 platform with `home` as its home (settings
// and data beneath it), from a desktop's environment whose own home entries it replaces.
inline std::vector<std::string> velmarEnvironment(const std::vector<std::string>& desktopEntries,
                                                  const fs::path& home) {
    std::vector<std::string> entries;
    for (const auto& entry : desktopEntries) {
        if (entry.rfind("HOME=", 0) != 0 && entry.rfind("XDG_CONFIG_HOME=", 0) != 0) {
            entries.push_back(entry);
        }
    }
    entries.push_back("HOME=" + home.string());
    entries.push_back("XDG_CONFIG_HOME=" + (home / ".config").string());
    entries.push_back("XDG_DATA_HOME=" + (home / ".local/share").string());
    entries.push_back("VELMAR_PLATFORM=x11");
    return entries;
}

// One run of the executable with an environment of the test's choosing, its output in files; ended
// (its process group) whatever happens.
class VelmarProcess {
public:
    VelmarProcess(const fs::path& folder,
                  std::vector<std::string> environment,
                  std::vector<std::string> arguments)
        : output_(folder / "stdout.txt"), errors_(folder / "stderr.txt") {
        std::vector<std::string> argv{VELMAR_EXECUTABLE};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        std::vector<char*> argp;
        for (auto& argument : argv) {
            argp.push_back(argument.data());
        }
        argp.push_back(nullptr);
        std::vector<char*> envp;
        for (auto& entry : environment) {
            envp.push_back(entry.data());
        }
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, output_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, 2, errors_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
        posix_spawnattr_setpgroup(&attributes, 0);
        if (posix_spawn(&pid_, argp[0], &actions, &attributes, argp.data(), envp.data()) != 0) {
            pid_ = 0;
        }
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
        descriptor_ = pid_ > 0 ? static_cast<int>(::syscall(SYS_pidfd_open, pid_, 0)) : -1;
    }
    ~VelmarProcess() {
        if (pid_ > 0 && !status_) {
            ::kill(-pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (descriptor_ >= 0) {
            ::close(descriptor_);
        }
    }

    bool started() const { return pid_ > 0 && descriptor_ >= 0; }
    pid_t pid() const { return pid_; }
    void signal(int number) { ::kill(pid_, number); }

    // The exit status once it has ended within the deadline: -1 when it ended by a signal.
    std::optional<int> waitForExit(std::chrono::milliseconds timeout) {
        if (status_) {
            return status_;
        }
        pollfd ready{descriptor_, POLLIN, 0};
        if (::poll(&ready, 1, static_cast<int>(timeout.count())) <= 0) {
            return std::nullopt;
        }
        int status = 0;
        ::waitpid(pid_, &status, 0);
        status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return status_;
    }
    bool running() {
        pollfd ready{descriptor_, POLLIN, 0};
        return ::poll(&ready, 1, 0) == 0;
    }
    // Checks `condition` each time the process ends or a twentieth of a second passes, until it
    // holds, the process has ended or the deadline passes; whether it holds.
    bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (!condition()) {
            if (!running() || std::chrono::steady_clock::now() >= deadline) {
                return condition();
            }
            pollfd ready{descriptor_, POLLIN, 0};
            ::poll(&ready, 1, 50);
        }
        return true;
    }
    std::string errors() const { return readAll(errors_); }

private:
    fs::path output_;
    fs::path errors_;
    pid_t pid_ = 0;
    int descriptor_ = -1;
    std::optional<int> status_;
};

}  // namespace velmar::testing
