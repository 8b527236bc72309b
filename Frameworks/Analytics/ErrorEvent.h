#pragma once

#include <cstdint>
#include <string>

#include "Frameworks/Analytics/ErrorUserInfoValue.h"

namespace analytics {

// One error report: a message, a code and a user info table whose values keep their types.
// Like usage events, error events are immutable and travel as std::shared_ptr<const ErrorEvent>;
// the three reads may build their values afresh on every call and may be made from any thread.
class ErrorEvent {
public:
    virtual ~ErrorEvent() = default;

    virtual std::string message() const = 0;
    virtual std::int64_t code() const = 0;
    virtual ErrorUserInfo userInfo() const = 0;

protected:
    ErrorEvent() = default;
    ErrorEvent(const ErrorEvent&) = default;
    ErrorEvent& operator=(const ErrorEvent&) = default;
};

}  // namespace analytics
