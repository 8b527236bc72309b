/*
 * Turns a stream's error into log text by rethrowing it and letting the matching catch clause pick
 * the wording.
 */
#include "Support/Rx/Error.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace rx {

namespace {

std::string demangledCurrentExceptionType() {
    // Null unless an exception is being handled, so this must be called from inside a catch block.
    const std::type_info* type = abi::__cxa_current_exception_type();
    if (type == nullptr) {
        return "unknown error";
    }
    int status = 0;
    // __cxa_demangle allocates with malloc, hence std::free; on failure the mangled name is
    // returned.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type->name(), nullptr, nullptr, &status),
                                                std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(type->name());
}

}  // namespace

std::string describe(const Error& error) {
    if (!error) {
        return "no error";
    }
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (RxError e) {
        return e == RxError::noElements ? "RxError.noElements" : "RxError.moreThanOneElement";
    } catch (...) {
        return demangledCurrentExceptionType();
    }
}

}  // namespace rx
