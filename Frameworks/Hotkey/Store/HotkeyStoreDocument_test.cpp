/*
 * Checks how the decoder refuses damaged store text, going by the reason it gives rather than by
 * the hotkeys it reads. Each test builds a JSON text by hand and passes it through one helper,
 * which turns the decoder's result into a plain string to compare.
 */
#include "Frameworks/Hotkey/Store/HotkeyStoreDocument.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "Platform/Foundation/JsonNesting.h"

namespace hotkey::hotkeyStoreDocument {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

// Gives "(read)" for text that decodes, so a single string comparison covers success and refusal
// alike.
std::string reasonOf(const std::string& text) {
    auto decoded = decode(text);
    const auto* damaged = std::get_if<Damaged>(&decoded);
    return damaged ? damaged->reason : std::string("(read)");
}

TEST(HotkeyStoreDocument, QuotesAtMostTheStartOfAnUnknownVersion) {
    const std::string reason =
        reasonOf("{\"version\": \"" + std::string(100000, 'x') + "\", \"hotkeys\": []}");
    EXPECT_THAT(reason, StartsWith("unknown version \"xxxx"));
    EXPECT_LT(reason.size(), 80u);

    // The cut never splits a character.
    const std::string accented =
        reasonOf("{\"version\": \"" + std::string(39, 'x') + "ééé\", \"hotkeys\": []}");
    // The bytes are the UTF-8 ellipsis. It follows the last x directly, so the two-byte é was
    // dropped whole instead of leaving half of it.
    EXPECT_THAT(accented, HasSubstr("x\xE2\x80\xA6"));
    EXPECT_EQ(reasonOf("{\"version\": [1, 2], \"hotkeys\": []}"), "unknown version [1,2]");
}

TEST(HotkeyStoreDocument, NestingIsReadUpToTheLimitAndRefusedBeyondIt) {
    auto document = [](std::size_t depth) {
        // The document, "hotkeys", the hotkey and "actionParams" take four levels.
        std::string params = "{}";
        // Depth 4 adds nothing and leaves "{}"; depth 5 wraps once, giving {"a": {}}.
        for (std::size_t i = 4; i < depth; ++i) {
            params = "{\"a\": " + params + "}";
        }
        return "{\"version\":2,\"hotkeys\":[{\"name\":\"a\",\"flags\":0,\"keycode\":1,\"enabled\":true,"
               "\"userModified\":false,\"actionName\":\"x\",\"actionParams\":" +
               params + ",\"children\":[]}]}";
    };
    EXPECT_EQ(reasonOf(document(platform::maximumJsonNesting)), "(read)");
    EXPECT_THAT(reasonOf(document(platform::maximumJsonNesting + 1)), HasSubstr("nested deeper than"));
}

}  // namespace
}  // namespace hotkey::hotkeyStoreDocument
