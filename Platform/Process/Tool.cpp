/*
 * Starts programs through argument vectors and ends this process. runTool waits for its child,
 * while openApplicationAfterExit leaves a forked helper to wait for another process and then
 * become the application. Test hooks, shared under one mutex, can replace the latter and
 * exitProcess, each on its own: a hook left empty keeps the real behaviour.
 */
#include "Platform/Process/Tool.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <mutex>

extern char** environ;

namespace platform::process {

namespace {

std::mutex& hooksMutex() {
    static std::mutex mutex;
    return mutex;
}
std::optional<Hooks>& hooks() {
    static std::optional<Hooks> value;
    return value;
}

// The result points into `storage`, which must outlive it and stay unchanged. The program is
// inserted before any pointer is taken, since inserting moves the strings. The closing null is
// what exec and spawn stop at.
std::vector<char*> argumentVector(const std::string& program, std::vector<std::string>& storage) {
    storage.insert(storage.begin(), program);
    std::vector<char*> argv;
    for (auto& argument : storage) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    return argv;
}

// For "/Apps/Foo.app" this gives "/Apps/Foo.app/Contents/MacOS/Foo" if it exists, else
// "/Apps/Foo.app/Foo", which is not checked.
std::string bundleExecutable(const std::string& bundlePath) {
    namespace fs = std::filesystem;
    auto name = fs::path(bundlePath).stem().string();
    auto inContents = fs::path(bundlePath) / "Contents" / "MacOS" / name;
    if (fs::exists(inContents)) {
        return inContents.string();
    }
    return (fs::path(bundlePath) / name).string();
}

}  // namespace

void setHooksForTesting(std::optional<Hooks> value) {
    std::lock_guard lock(hooksMutex());
    hooks() = std::move(value);
}

std::optional<int> runTool(const std::string& tool, const std::vector<std::string>& arguments) {
    std::vector<std::string> storage = arguments;
    auto argv = argumentVector(tool, storage);
    pid_t child = 0;
    if (::posix_spawn(&child, tool.c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
        return std::nullopt;
    }
    int status = 0;
    // A signal may interrupt the wait while the child still runs, so EINTR waits again.
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) {
            return std::nullopt;
        }
    }
    // A child ended by a signal has no exit status to give.
    if (!WIFEXITED(status)) {
        return std::nullopt;
    }
    return WEXITSTATUS(status);
}

bool openApplicationAfterExit(Pid pid,
                              const std::string& bundlePath,
                              const std::vector<std::string>& arguments) {
    {
        std::lock_guard lock(hooksMutex());
        if (hooks() && hooks()->openApplicationAfterExit) {
            return hooks()->openApplicationAfterExit(pid, bundlePath, arguments);
        }
    }
    // Everything the helper needs is prepared before the fork: after it, the child only waits and
    // replaces itself, with calls that are safe in a child of a threaded process.
    std::string executable = bundleExecutable(bundlePath);
    std::vector<std::string> storage = arguments;
    auto argv = argumentVector(executable, storage);
    pid_t helper = ::fork();
    if (helper < 0) {
        return false;
    }
    if (helper == 0) {
        ::setsid();
        // The helper looks ten times a second; signal 0 delivers nothing and just asks whether the
        // process is there.
        struct timespec tenth = {0, 100'000'000};
        while (::kill(pid, 0) == 0) {
            ::nanosleep(&tenth, nullptr);
        }
        ::execv(executable.c_str(), argv.data());
        ::_exit(127);
    }
    return true;
}

void exitProcess(int status) {
    // The hook is copied under the lock and called after it is released, so it may itself set the
    // hooks without a deadlock.
    std::function<void(int)> hook;
    {
        std::lock_guard lock(hooksMutex());
        if (hooks()) {
            hook = hooks()->exitProcess;
        }
    }
    if (hook) {
        hook(status);
        // This function must not return, so when the hook does, the exception carries the status
        // out to the test.
        throw ProcessExitForTesting{status};
    }
    std::exit(status);
}

}  // namespace platform::process
