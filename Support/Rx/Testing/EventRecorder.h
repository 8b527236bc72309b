/*
 * Turns events into text, so that a test can compare a whole sequence, its ending included, with
 * one equality check. handlers() builds callbacks that format an event and append it to a list,
 * and events() returns a copy of that list. Both sides take the same mutex, so a test may read
 * while another thread delivers.
 */
#pragma once

#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "Support/Rx/Error.h"
#include "Support/Rx/Observable.h"

// Test helpers: records what a subscription receives as short texts ("1", "completed", "error:boom").
namespace rx::test {

enum class TestError { boom, other };

inline std::string formatError(const Error& error) {
    if (auto testError = errorCase<TestError>(error)) {
        return *testError == TestError::boom ? "error:boom" : "error:other";
    }
    if (auto rxError = errorCase<RxError>(error)) {
        return *rxError == RxError::noElements ? "error:noElements" : "error:moreThanOneElement";
    }
    // An error that belongs to neither enum still leaves a visible entry.
    return "error:?";
}

template <class T>
std::string format(const T& value) {
    std::ostringstream stream;
    stream << value;
    return stream.str();
}

template <class T>
class EventRecorder {
public:
    // The callbacks keep a pointer to the recorder, so it must outlive any delivery to them.
    Handlers<T> handlers() {
        return Handlers<T>{[this](const T& value) { add(format(value)); },
                           [this](const Error& error) { add(formatError(error)); },
                           [this] { add("completed"); },
                           {}};
    }
    Disposable subscribe(const Observable<T>& source) { return source.subscribe(handlers()); }

    std::vector<std::string> events() const {
        std::lock_guard lock(mutex_);
        return events_;
    }

private:
    void add(std::string event) {
        std::lock_guard lock(mutex_);
        events_.push_back(std::move(event));
    }

    mutable std::mutex mutex_;
    std::vector<std::string> events_;
};

using Events = std::vector<std::string>;

}  // namespace rx::test
