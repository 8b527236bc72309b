#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Frameworks/Analytics/ErrorEventTracker.h"

namespace analytics {

// An error tracker for tests: keeps every error event it is given, in arrival order, with its
// message, code and user info as read at that moment. Thread-safe; null events are ignored.
class RecordingErrorEventTracker final : public ErrorEventTracker {
public:
    struct Record {
        std::shared_ptr<const ErrorEvent> event;
        std::string message;
        std::int64_t code;
        ErrorUserInfo userInfo;
    };

    void track(std::shared_ptr<const ErrorEvent> errorEvent) override;

    // Snapshots of what has been tracked so far.
    std::vector<Record> records() const;
    std::vector<std::shared_ptr<const ErrorEvent>> events() const;
    std::size_t count() const;

    void clear();

private:
    mutable std::mutex mutex_;
    std::vector<Record> records_;
};

}  // namespace analytics
