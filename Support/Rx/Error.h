#pragma once

#include <exception>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

// Errors travel through streams as `std::exception_ptr`. The program's failures are `enum class`
// cases; wrap one with makeError() and get it back with errorCase():
//
//     observer.onError(rx::makeError(ReadError::timedOut));
//     if (auto error = rx::errorCase<ReadError>(e); error == ReadError::timedOut) { ... }
namespace rx {

using Error = std::exception_ptr;

// Failures raised by the library itself.
enum class RxError {
    noElements,          // a single ended without a value
    moreThanOneElement,  // a single got a second value
};

template <class E>
Error makeError(E error) {
    if constexpr (std::is_same_v<std::decay_t<E>, Error>) {
        return error;
    } else {
        return std::make_exception_ptr(std::move(error));
    }
}

// The error as an `E`, or nothing when it holds something else.
template <class E>
std::optional<E> errorCase(const Error& error) {
    if (!error) {
        return std::nullopt;
    }
    try {
        std::rethrow_exception(error);
    } catch (const E& value) {
        return value;
    } catch (...) {
    }
    return std::nullopt;
}

// A short description for logs: what() of a std::exception, otherwise the type (and value of an enum
// case made with makeError, where it can be told).
std::string describe(const Error& error);

}  // namespace rx
