/*
 * Checks where an alert's answer comes from: queued codes and titles, then the answerer, then the
 * default button, with runs and sheets added to the same record.
 */
#include "Platform/UI/Windows/Alert.h"

#include <gtest/gtest.h>

#include "Platform/UI/Testing/UIKitTest.h"

namespace platform::ui {
namespace {

class AlertTest : public UIKitTest {};

TEST_F(AlertTest, AnAlertWithoutButtonsIsAnsweredWithItsDefaultButtonAndRecorded) {
    Alert alert;
    alert.setMessageText("Thank you");
    alert.setInformativeText("Thank you for reporting this extraneous window.");
    alert.setAlertStyle(AlertStyle::informational);
    EXPECT_EQ(alert.runModal(), Alert::firstButtonReturn);

    ASSERT_EQ(Alert::presented().size(), 1u);
    const auto& shown = Alert::presented().front();
    EXPECT_EQ(shown.messageText, "Thank you");
    EXPECT_EQ(shown.style, AlertStyle::informational);
    // The alert holds no button object here; buttonTitles() supplies the "OK" that goes into the
    // record.
    EXPECT_EQ(shown.buttonTitles, std::vector<std::string>{"OK"});
}

TEST_F(AlertTest, ScriptedAnswersAreUsedInOrderThenTheAnswererDecides) {
    Alert::answerNext(Alert::secondButtonReturn);
    Alert::answerNextWithButton("Quit");
    // First consulted on the third run, once both queued answers are used up. It reads the message
    // text at that moment, so changing the text later changes its answer.
    Alert::setAnswerer([](const Alert& alert) -> std::optional<ModalResponse> {
        return alert.messageText() == "late" ? std::optional<ModalResponse>(Alert::thirdButtonReturn)
                                             : std::nullopt;
    });
    Alert alert;
    alert.addButton("Cancel");
    alert.addButton("Quit");
    alert.addButton("Later");
    EXPECT_EQ(alert.runModal(), Alert::secondButtonReturn);
    EXPECT_EQ(alert.runModal(), Alert::secondButtonReturn);  // "Quit" is the second button
    EXPECT_EQ(alert.runModal(), Alert::firstButtonReturn);   // the answerer declines
    alert.setMessageText("late");
    ModalResponse sheetAnswer = 0;
    alert.beginSheetModal([&](ModalResponse response) { sheetAnswer = response; });
    // The completion has already run when beginSheetModal() returns, so the captured local can be
    // checked straight away.
    EXPECT_EQ(sheetAnswer, Alert::thirdButtonReturn);
    EXPECT_EQ(Alert::presented().size(), 4u);
}

}  // namespace
}  // namespace platform::ui
