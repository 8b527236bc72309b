#include "Platform/Foundation/SystemLog.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(SystemLog, KeepsTheMostRecentMessagesInOrder) {
    clearRecentSystemLogEntries();
    for (std::size_t i = 0; i < recentSystemLogCapacity + 10; ++i) {
        systemLog(i % 2 == 0 ? SystemLogLevel::info : SystemLogLevel::error, "message " + std::to_string(i));
    }
    auto entries = recentSystemLogEntries();
    ASSERT_EQ(entries.size(), recentSystemLogCapacity);
    EXPECT_EQ(entries.front(), (SystemLogEntry{SystemLogLevel::info, "message 10"}));
    EXPECT_EQ(entries.back(), (SystemLogEntry{SystemLogLevel::error,
                                              "message " + std::to_string(recentSystemLogCapacity + 9)}));
    systemLog(SystemLogLevel::warning, "100% of %s and %n");  // no format is read from the message
    EXPECT_EQ(recentSystemLogEntries().back().message, "100% of %s and %n");
    clearRecentSystemLogEntries();
    EXPECT_TRUE(recentSystemLogEntries().empty());
}

}  // namespace
}  // namespace platform
