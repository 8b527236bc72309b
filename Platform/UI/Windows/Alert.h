#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/UI/Windows/DisplayGeneration.h"

// An alert: message, informative text, style and buttons, run modally. Headless, runModal() never
// blocks: the answer comes from the script of answers that a test or the executable's input script
// set up (answerNext, setAnswerer), else the first button (the default one) is pressed. Every alert
// run is recorded.
//
//     ui::Alert::answerNext(ui::Alert::secondButtonReturn);
//     ... code that runs an alert gets secondButtonReturn ...
//     EXPECT_EQ(ui::Alert::presented().back().messageText, "Thank you");
namespace platform::ui {

class Button;

enum class AlertStyle { warning = 0, informational = 1, critical = 2 };

using ModalResponse = int;

class Alert {
public:
    static constexpr ModalResponse firstButtonReturn = 1000;
    static constexpr ModalResponse secondButtonReturn = 1001;
    static constexpr ModalResponse thirdButtonReturn = 1002;

    Alert() = default;

    const std::string& messageText() const { return messageText_; }
    void setMessageText(std::string text) {
        displayMayHaveChanged();
        messageText_ = std::move(text);
    }
    const std::string& informativeText() const { return informativeText_; }
    void setInformativeText(std::string text) {
        displayMayHaveChanged();
        informativeText_ = std::move(text);
    }
    AlertStyle alertStyle() const { return style_; }
    void setAlertStyle(AlertStyle style) {
        displayMayHaveChanged();
        style_ = style;
    }

    // Buttons answer firstButtonReturn, secondButtonReturn, ... in the order added. An alert with
    // none shows the single default button "OK".
    std::shared_ptr<Button> addButton(std::string title);
    std::vector<std::string> buttonTitles() const;

    // Runs the alert and returns the button pressed.
    ModalResponse runModal();
    // As a sheet on a window: the completion gets the answer at once.
    void beginSheetModal(std::function<void(ModalResponse)> completion);

    // ---- The script and the record

    struct Presentation {
        std::string messageText;
        std::string informativeText;
        AlertStyle style = AlertStyle::warning;
        std::vector<std::string> buttonTitles;
        ModalResponse response = firstButtonReturn;
    };
    // The next alert run gets this answer (answers are used in order).
    static void answerNext(ModalResponse response);
    // The next alert run presses the button with this title.
    static void answerNextWithButton(std::string title);
    // Decides the answers of every later alert that the queued answers do not cover; nothing
    // from it means the default button.
    static void setAnswerer(std::function<std::optional<ModalResponse>(const Alert&)> answerer);
    static const std::vector<Presentation>& presented();
    static void resetAnswers();

private:
    std::string messageText_;
    std::string informativeText_;
    AlertStyle style_ = AlertStyle::warning;
    std::vector<std::shared_ptr<Button>> buttons_;
};

}  // namespace platform::ui
