/*
 * Checks how a focused text field takes typing, by sending key events through the application
 * instead of calling the field. The fixture puts the field in a key window and makes it first
 * responder, so its tests start with an editing session already open. The keys reach the field
 * through the window's field editor, and the outcome is read from the field's value, its text
 * stream, its action and what the delegate recorded. The label test needs no window and stands
 * outside the fixture.
 */
#include "Platform/UI/Text/TextField.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Platform/Events/KeyCodes.h"
#include "Platform/UI/Testing/UIKitTest.h"
#include "Platform/UI/Windows/Window.h"
#include "Support/Rx/DisposeBag.h"

namespace platform::ui {
namespace {

using ::testing::ElementsAre;
namespace keys = events::keys;

// Handles the commands it is told to and records every command it is asked about.
class CommandDelegate : public TextFieldDelegate {
public:
    bool controlDoCommandBySelector(Control&, TextView& textView, const Selector& command) override {
        // The text is recorded as it stands when the question is asked, which shows that the
        // delegate hears of a command before it takes effect.
        asked.push_back(command + " text=" + textView.string());
        return handled.count(command) > 0;
    }
    void controlTextDidChange(TextField& field) override { changes.push_back(field.stringValue()); }

    std::set<Selector> handled;
    std::vector<std::string> asked;
    std::vector<std::string> changes;
};

class TextFieldTest : public UIKitTest {
protected:
    TextFieldTest() {
        app->activate(true);
        window->contentView()->addSubview(field);
        // The delegate is in place before the field takes the focus, so nothing a test types can
        // go unrecorded.
        field->setDelegate(delegate);
        window->makeKeyAndOrderFront();
        window->makeFirstResponder(field);
    }

    void type(std::uint16_t keyCode, ModifierFlags flags = 0) { app->typeKey(keyCode, flags); }

    std::shared_ptr<Window> window = std::make_shared<Window>(Rect(0, 0, 300, 100), style::titled);
    std::shared_ptr<TextField> field = std::make_shared<TextField>(Rect(10, 40, 200, 24));
    std::shared_ptr<CommandDelegate> delegate = std::make_shared<CommandDelegate>();
};

TEST_F(TextFieldTest, TypedKeysReachTheFieldThroughTheWindowsFieldEditor) {
    ASSERT_TRUE(field->isEditing());
    type(keys::s);
    type(keys::a, modifiers::shift);
    EXPECT_EQ(field->stringValue(), "sA");
    EXPECT_THAT(delegate->changes, ElementsAre("s", "sA"));
}

TEST_F(TextFieldTest, CommandsGoToTheDelegateFirstAndAHandledOneIsNotPerformed) {
    delegate->handled = {"moveUp:", "moveDown:", "cancelOperation:", "insertNewline:"};
    type(keys::a);
    type(keys::b);
    type(keys::upArrow);
    type(keys::downArrow);
    type(keys::escape);
    type(keys::returnKey);
    type(keys::deleteKey);  // not handled: the editor still deletes

    // The last entry still reads "ab" although the field ends as "a": deleteBackward: was offered
    // first and performed only after the delegate declined it.
    EXPECT_THAT(delegate->asked,
                ElementsAre("moveUp: text=ab", "moveDown: text=ab", "cancelOperation: text=ab",
                            "insertNewline: text=ab", "deleteBackward: text=ab"));
    EXPECT_EQ(field->stringValue(), "a");
}

TEST_F(TextFieldTest, ReturnSendsTheFieldsActionWhenTheDelegateLeavesIt) {
    class Target : public Object {
    public:
        Target() {
            addAction("search:", [this](const std::shared_ptr<Object>&) { ++searches; });
        }
        int searches = 0;
    };
    auto target = std::make_shared<Target>();
    field->setTarget(target);
    field->setAction("search:");
    type(keys::returnKey);
    EXPECT_EQ(target->searches, 1);
}

TEST_F(TextFieldTest, TheTextStreamStartsWithTheValueAndFollowsOnlyTheUsersEdits) {
    field->setStringValue("");
    std::vector<std::optional<std::string>> seen;
    // Declared after the vector it feeds, so it is destroyed first and the subscription ends while
    // the captured reference is still valid.
    rx::DisposeBag bag;
    bag.insert(
        field->rxText().subscribe([&](const std::optional<std::string>& text) { seen.push_back(text); }));

    type(keys::m);
    // This adds no element of its own, hence three in all: the value at subscription, "m", and the
    // text after the deletion. That last one is built on the program's text, so the field editor
    // must have taken it over in mid-session.
    field->setStringValue("set by the program");
    type(keys::deleteKey);

    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0], "");
    EXPECT_EQ(seen[1], "m");
    EXPECT_EQ(seen[2], "set by the progra");
}

TEST_F(TextFieldTest, LosingTheFocusEndsEditingAndKeepsTheText) {
    type(keys::x);
    // Clearing the first responder makes the field editor resign, and its resignFirstResponder is
    // what reports the end of editing.
    EXPECT_TRUE(window->makeFirstResponder(nullptr));
    EXPECT_FALSE(field->isEditing());
    EXPECT_EQ(field->stringValue(), "x");
    type(keys::y);  // reaches no field
    EXPECT_EQ(field->stringValue(), "x");
}

// While the editor holds the text, every read of the field's value answers from it; when editing
// ends the field keeps it.
TEST_F(TextFieldTest, EveryFormOfTheValueFollowsTheTypedTextAndStaysAfterEditing) {
    field->setStringValue("");
    for (const char* key : {"4", "2"}) {
        type(*events::keyCodeNamed(key));
    }
    EXPECT_EQ(field->stringValue(), "42");
    EXPECT_EQ(field->attributedStringValue().string(), "42");
    EXPECT_EQ(field->doubleValue(), 42.0);
    EXPECT_EQ(field->intValue(), 42);
    // The same reads are repeated once the editor has let go, to show that the field itself now
    // holds the value.
    ASSERT_TRUE(window->makeFirstResponder(nullptr));
    EXPECT_EQ(field->stringValue(), "42");
    EXPECT_EQ(field->intValue(), 42);
}

TEST(TextFieldLabel, IsNeitherEditableNorFocusable) {
    auto label = TextField::label("Version 2.1");
    EXPECT_EQ(label->stringValue(), "Version 2.1");
    EXPECT_FALSE(label->acceptsFirstResponder());
    EXPECT_FALSE(label->drawsBackground());
}

}  // namespace
}  // namespace platform::ui
