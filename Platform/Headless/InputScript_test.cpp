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
    EXPECT_EQ(script.steps[4].application.pid, 412);
    EXPECT_EQ(script.steps[4].windowSpec.space, 2u);
    EXPECT_FALSE(script.steps[5].flag);
    EXPECT_FALSE(script.steps[6].flag);
    EXPECT_EQ(script.duration(), dispatch::seconds(0.5));
}

struct BadScript {
    const char* name;
    const char* text;
    const char* message;  // the whole message, or its start when it ends in "..."
};

class InputScriptErrors : public ::testing::TestWithParam<BadScript> {};

TEST_P(InputScriptErrors, NameTheLineAndField) {
    std::string message;
    try {
        InputScript::parse(GetParam().text, "session.jsonl");
    } catch (const ScriptError& error) {
        message = error.what();
    }
    std::string expected = GetParam().message;
    if (expected.ends_with("...")) {
        EXPECT_THAT(message, ::testing::StartsWith(expected.substr(0, expected.size() - 3)));
    } else {
        EXPECT_EQ(message, expected);
    }
}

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
        BadScript{"negativeWait", "{\"wait\": -1}", "session.jsonl:1: wait: a wait cannot be negative"},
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
    [](const ::testing::TestParamInfo<BadScript>& info) { return info.param.name; });

}  // namespace
}  // namespace platform::headless
