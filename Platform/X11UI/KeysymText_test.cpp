#include "Platform/X11UI/KeysymText.h"

#include <gtest/gtest.h>

namespace platform::x11ui {
namespace {

TEST(KeysymText, EachKeysymTypesItsCharacterOrTheControlCharacterOfItsKey) {
    struct Case {
        std::uint32_t keysym;
        std::string text;
    };
    const Case cases[] = {
        {'a', "a"},
        {'A', "A"},
        {' ', " "},
        {'~', "~"},
        {0xff0d, "\r"},
        {0xff8d, "\r"},  // keypad Enter
        {0xff09, "\t"},
        {0xfe20, "\t"},  // Shift-Tab's own keysym
        {0xff1b, "\x1b"},
        {0xff08, "\x7f"},
        {0xe9, "\xc3\xa9"},               // é, a Latin-1 keysym
        {0x10020ac, "\xe2\x82\xac"},      // € by its Unicode keysym
        {0x101f600, "\xf0\x9f\x98\x80"},  // four bytes
        {0xff51, ""},                     // Left types nothing
        {0xffe1, ""},                     // nor Shift
        {0x100d800, ""},                  // a surrogate is no character
        {0x1000007, ""},                  // nor a control character
        {0x1000085, ""},
        {0x1110000, ""},  // beyond Unicode
    };
    for (const auto& c : cases) {
        EXPECT_EQ(textForKeysym(c.keysym), c.text) << std::hex << c.keysym;
    }
}

}  // namespace
}  // namespace platform::x11ui
