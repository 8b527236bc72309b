/*
 * Checks that errors keep their type through wrapping and unwrapping, and what text describe()
 * gives for them.
 */
#include "Support/Rx/Error.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace rx {
namespace {

enum class ReadError { timedOut, denied };
enum class OtherError { timedOut };

TEST(Error, AnEnumCaseComesBackAsItWent) {
    Error error = makeError(ReadError::denied);
    EXPECT_EQ(errorCase<ReadError>(error), ReadError::denied);
    EXPECT_EQ(errorCase<OtherError>(error), std::nullopt);
    EXPECT_EQ(errorCase<ReadError>(Error()), std::nullopt);
    // Wrapping an Error again returns it unchanged, so the enum case is still found directly.
    EXPECT_EQ(errorCase<ReadError>(makeError(error)), ReadError::denied);
}

TEST(Error, DescribeNamesWhatItCan) {
    EXPECT_EQ(describe(makeError(std::runtime_error("disk full"))), "disk full");
    EXPECT_EQ(describe(makeError(RxError::noElements)), "RxError.noElements");
    // The enum's value is not part of the text, just its type.
    EXPECT_EQ(describe(makeError(ReadError::timedOut)), "rx::(anonymous namespace)::ReadError");
}

}  // namespace
}  // namespace rx
