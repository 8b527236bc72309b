#include "Platform/Foundation/PropertyList.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(PropertyList, ReadsWhatItWritesAndReportsWhatItCannotRead) {
    Value::Dictionary entry{
        {"Name", "spdlog"}, {"URL", "https://github.com/gabime/spdlog"}, {"License", "MIT & more <x>"}};
    Value value(Value::List{entry, Value::Dictionary{{"count", 3}, {"ratio", 0.5}, {"on", true}}});
    auto read = readPropertyList(writePropertyList(value));
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, value);

    std::string error;
    EXPECT_FALSE(readPropertyList("<plist><dict><key>a</key></dict></plist>", &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(readPropertyList("<plist><array><string>x</array></plist>"));
    auto withComments = readPropertyList("<?xml version=\"1.0\"?><!-- c --><plist><array/></plist>");
    ASSERT_TRUE(withComments);
    EXPECT_TRUE(withComments->asList()->empty());
}

}  // namespace
}  // namespace platform
