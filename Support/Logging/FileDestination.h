#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "Support/Logging/Destination.h"

namespace logging {

class SafeRotatingFileSink;

// Appends lines to a file that rotates by size, opened safely (see SafeRotatingFileSink): a
// symbolic link, a file of another user, a hard-linked or special file under its name is refused,
// and the refusal is reported as an error line on the owner's other destinations. An existing
// file is appended to, never emptied. The file is opened at the first line written to it.
class FileDestination final : public Destination {
public:
    struct Rotation {
        std::uint64_t maxFileSize = 1024 * 1024;  // bytes; 0 never rotates
        std::size_t keptFiles = 5;                // rotated files kept beside the current one; at least 1
    };

    FileDestination(std::string identifier, std::string path);
    FileDestination(std::string identifier, std::string path, Rotation rotation);
    ~FileDestination() override;

    const std::string& path() const;

    // The name of the `index`th rotated file: "/tmp/app.log" gives "/tmp/app.1.log", "/tmp/app.2.log", …
    static std::string rotatedPath(const std::string& path, std::size_t index);

    // What stands in the way of logging to `path`, checked before a program starts on it: a
    // missing folder, a folder or anything but a regular file under the name (a FIFO, a device
    // such as /dev/full), a link, a file the sink would refuse, a file or folder that cannot be
    // written. Nothing when a log can be kept there. Never waits on what it opens.
    static std::optional<std::string> problemWithPath(const std::string& path);

    // Calls `handler` once, with why, the first time a line does not reach the file whole (it could
    // not be opened, or a write failed: a full disk, a file size limit): from then on the file is
    // not the whole log. Called at once when a line was lost already, else on the thread of the
    // line that was lost, holding no lock of this destination. Replaces the handler set before.
    void onFirstLoss(std::function<void(const std::string& why)> handler);

    void write(const Record& record) override;

private:
    void sayLoss();

    std::shared_ptr<SafeRotatingFileSink> sink_;
    std::mutex lossMutex_;
    std::function<void(const std::string&)> lossHandler_;
    std::atomic<bool> lossSaid_{false};
};

}  // namespace logging
