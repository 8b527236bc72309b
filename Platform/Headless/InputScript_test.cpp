/*
 * Checks that scripts are read into the right steps and that mistakes are reported word for word.
 * One test reads a script of mixed steps and looks at the converted fields; a parameterized one
 * feeds in one malformed script per case and compares the message of the ScriptError; the last
 * reads values that lie exactly on the limits. The expected messages include texts made by the
 * shared reader, so rewording those there breaks cases here.
 */
#include "Platform/Headless/InputScript.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Platform/Events/KeyCodes.h"

namespace platform::headless {
namespace {

using Action = ScriptStep::Action;

TEST(InputScriptParsing, StepsKeepTheirLinesAndCommentsAreSkipped) {
    auto script = InputScript::parse(R"script(# a comment

{"wait": 0.5}
  # an indented comment
{"tap": "tab", "modifiers": ["command", "shift"]}
{"retitleWindow": {"app": "Mail", "title": "Inbox"}, "title": "Inbox (2)"}
{"launch": {"name": "Notes", "windows": [{"title": "Shopping"}]}}
{"openWindow": {"app": 412, "title": "New", "space": 2}}
{"minimizeWindow": "docs", "minimized": false}
{"permission": "revoke"}
)script",
                                     "session.jsonl");
    ASSERT_EQ(script.steps.size(), 7u);
    EXPECT_EQ(script.steps[0].line, 3u);
    EXPECT_EQ(script.steps[0].action, Action::wait);
    EXPECT_EQ(script.steps[1].line, 5u);
    EXPECT_EQ(script.steps[1].key, events::keys::tab);
    EXPECT_EQ(script.steps[1].modifiers, events::maskCommand | events::maskShift);
    EXPECT_EQ(script.steps[2].window.application->name, "Mail");
    EXPECT_EQ(script.steps[2].window.title, "Inbox");
    EXPECT_EQ(script.steps[2].text, "Inbox (2)");
    EXPECT_EQ(script.steps[3].launched->windows.at(0).title, "Shopping");
    // A number for "app" becomes a pid, and the fields beside it end up in windowSpec.
    EXPECT_EQ(script.steps[4].application.pid, 412);
    EXPECT_EQ(script.steps[4].windowSpec.space, 2u);
    // flag is true by default, so false here shows that "minimized" and "revoke" were really read.
    EXPECT_FALSE(script.steps[5].flag);
    EXPECT_FALSE(script.steps[6].flag);
    EXPECT_EQ(script.duration(), dispatch::seconds(0.5));
}

// The name becomes part of the test's name, so it must be unique and made of letters, digits or
// underscores.
struct BadScript {
    const char* name;
    std::string text;
    std::string message;  // the whole message, or its start when it ends in "..."
};

// Found by GoogleTest when it prints a parameter. Without it a failure could dump texts of 100,000
// characters and more.
void PrintTo(const BadScript& c, std::ostream* os) {
    *os << c.name;
}

std::string repeated(std::string_view text, std::size_t times) {
    std::string result;
    for (std::size_t i = 0; i < times; ++i) {
        result += text;
    }
    return result;
}

class InputScriptErrors : public ::testing::TestWithParam<BadScript> {};

// If parse throws nothing, the message stays empty and matches no case, so a script wrongly
// accepted fails too. An exception of another type is not caught here and fails the test.
TEST_P(InputScriptErrors, NameTheLineAndField) {
    std::string message;
    try {
        InputScript::parse(GetParam().text, "session.jsonl");
    } catch (const ScriptError& error) {
        message = error.what();
    }
    std::string expected = GetParam().message;
    // Three ASCII dots at the end mark a message of which only the start is compared. The single
    // character "…" is part of the real message, where a quotation was cut, and is compared as it
    // stands.
    if (expected.ends_with("...")) {
        EXPECT_THAT(message, ::testing::StartsWith(expected.substr(0, expected.size() - 3)));
    } else {
        EXPECT_EQ(message, expected);
    }
}

// Quotations are cut at 40 bytes. In longValueQuoted "[" and 19 times "0," make 39, and one more
// "0" fills the 40. In longKeyQuoted 39 letters are followed by "é", which takes two bytes in
// UTF-8 and would be split at 40, so just the letters remain. waitsAddUp needs 366 lines because
// 365 full days are still allowed. The function at the end names each test after its case instead
// of its index.
INSTANTIATE_TEST_SUITE_P(
    Malformed,
    InputScriptErrors,
    ::testing::Values(
        BadScript{"noAction", "{\"wait\": 1}\n{\"prss\": \"command\"}",
                  "session.jsonl:2: no action (one of: wait, ..."},
        BadScript{"twoActions", "{\"press\": \"command\", \"release\": \"command\"}",
                  "session.jsonl:1: a step has one action, found \"press\" and \"release\""},
        BadScript{"unknownKey", "# keys\n\n{\"press\": \"comand\"}",
                  "session.jsonl:3: press: no key is named \"comand\""},
        BadScript{"syntax", "{\"wait\": 1}\n{\"wait\": }", "session.jsonl:2:10: not valid JSON: ..."},
        BadScript{"strayField", "{\"closeWindow\": \"docs\", \"title\": \"x\"}",
                  "session.jsonl:1: title: not a field of \"closeWindow\""},
        BadScript{"negativeWait", "{\"wait\": -1}",
                  "session.jsonl:1: wait: a wait must be from 0 to 86400 seconds"},
        // Waits that would overflow the clock, once or added up, and the script would stop short.
        BadScript{"hugeWait", "{\"wait\": 5e9}",
                  "session.jsonl:1: wait: a wait must be from 0 to 86400 seconds"},
        BadScript{"waitsAddUp", repeated("{\"wait\": 86400}\n", 366),
                  "session.jsonl:366: the waits add up to more than 31536000 seconds"},
        BadScript{"numberOverflow", "{\"wait\": 1e999}",
                  "session.jsonl:1: not valid JSON: number overflow parsing '1e999'"},
        // A window number must not wrap round to another window's.
        BadScript{"windowNumberBeyond32Bits", "{\"closeWindow\": 4294967396}",
                  "session.jsonl:1: closeWindow: the number 4294967396 is out of range (at most 4294967295)"},
        BadScript{"absurdPoint", "{\"moveMouse\": [0, 1e300]}",
                  "session.jsonl:1: moveMouse: the numbers must be from -1000000 to 1000000, found 1e+300"},
        BadScript{"pidBeyond64Bits", "{\"quit\": 18446744073709551615}",
                  "session.jsonl:1: quit: the number 18446744073709551615 is too large"},
        BadScript{"nestedTooDeeply", "{\"type\": " + std::string(20000, '[') + std::string(20000, ']') + "}",
                  "session.jsonl:1: nested deeper than 64 levels"},
        // Quoted values and keys are cut short, never split inside a character.
        BadScript{"longValueQuoted", "{\"moveMouse\": [" + repeated("0,", 100000) + "0]}",
                  "session.jsonl:1: moveMouse: expected [x, y], found [" + repeated("0,", 19) + "0…"},
        BadScript{"longKeyQuoted",
                  "{\"wait\": 1, \"" + std::string(39, 'k') + repeated("é", 10000) + "\": 1}",
                  "session.jsonl:1: " + std::string(39, 'k') + "…: not a field of \"wait\""},
        BadScript{"longTextQuoted", "{\"press\": \"" + std::string(100000, 'q') + "\"}",
                  "session.jsonl:1: press: no key is named \"" + std::string(40, 'q') + "…\""},
        BadScript{
            "notAModifier", "{\"tap\": \"tab\", \"modifiers\": [\"tab\"]}",
            "session.jsonl:1: modifiers[0]: \"tab\" is not a modifier (command, shift, option, control)"},
        BadScript{"notAnObject", "[\"wait\", 1]",
                  "session.jsonl:1: expected an object with one action, found an array"},
        BadScript{"badPermission", "{\"permission\": \"maybe\"}",
                  "session.jsonl:1: permission: expected \"grant\" or \"revoke\", found \"maybe\""},
        BadScript{"windowWithoutApp", "{\"openWindow\": {\"title\": \"x\"}}",
                  "session.jsonl:1: openWindow: the field \"app\" is missing"},
        BadScript{"windowField", "{\"openWindow\": {\"app\": \"Mail\", \"tilte\": \"x\"}}",
                  "session.jsonl:1: openWindow.tilte: unknown field (known fields: label, title, ..."},
        BadScript{"pointShape", "{\"moveMouse\": [1]}",
                  "session.jsonl:1: moveMouse: expected [x, y], found [1]"}),
    [](const ::testing::TestParamInfo<BadScript>& info) { return std::string(info.param.name); });

TEST(InputScriptParsing, WaitsUpToTheLimitsAreRead) {
    // 365 waits of 86400 seconds are exactly maximumDuration, and 4294967295 is the largest 32-bit
    // number. The last line has no newline after it, so this also checks that such a line is read.
    auto script = InputScript::parse(repeated("{\"wait\": 86400}\n", 365) + "{\"closeWindow\": 4294967295}");
    EXPECT_EQ(script.duration(), dispatch::seconds(maximumDuration));
    EXPECT_EQ(script.steps.back().window.number, 4294967295u);
}

}  // namespace
}  // namespace platform::headless
