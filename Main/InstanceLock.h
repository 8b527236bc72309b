#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace velmar {

// Velmar runs once per set of settings: two processes on one home would each write their whole
// settings from memory over the other's, and on one display both would take the same keys. The
// first to start holds an exclusive flock(2) on a lock file in the settings folder for its whole
// life; the kernel lets go of it when the process ends, however it ends, so a crash leaves
// nothing to clean up. The file holds the holder's process number, for the message of the next.
class InstanceLock {
public:
    // Takes the lock on `file` (made, with its folders, when missing). On failure returns nothing
    // and puts one line for the person who started the second process in `problem`, to follow the
    // program's name ("already running (process N) …").
    static std::optional<InstanceLock> acquire(const std::filesystem::path& file, std::string& problem);

    // "<config>/velmar/instance.lock", beside the settings folder of `PreferencesStore`; nothing
    // when there is no home folder.
    static std::optional<std::filesystem::path> standardFile();

    InstanceLock(InstanceLock&& other) noexcept;
    InstanceLock& operator=(InstanceLock&& other) noexcept;
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;
    ~InstanceLock();

private:
    explicit InstanceLock(int descriptor) : descriptor_(descriptor) {}
    int descriptor_ = -1;
};

}  // namespace velmar
