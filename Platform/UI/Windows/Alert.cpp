/*
 * Answers alerts from one process-wide script and keeps a log of the runs. runModal() takes a
 * queued answer first, then asks the answerer, then falls back to the first button, and
 * beginSheetModal() goes through it as well. Queue, answerer and log outlive the single Alert, so
 * resetAnswers() has to run between independent uses.
 */
#include "Platform/UI/Windows/Alert.h"

#include <variant>

#include "Platform/UI/Controls/Button.h"
#include "Platform/UI/Windows/DisplayGeneration.h"

namespace platform::ui {

namespace {

struct Script {
    std::deque<std::variant<ModalResponse, std::string>> answers;
    std::function<std::optional<ModalResponse>(const Alert&)> answerer;
    std::vector<Alert::Presentation> presented;
};

Script& script() {
    static Script instance;
    return instance;
}

}  // namespace

std::shared_ptr<Button> Alert::addButton(std::string title) {
    auto button = Button::pushButton(std::move(title));
    // The tag is worked out before the push, so it equals the button's return code: the third
    // button gets 1000 + 2 = 1002.
    button->setTag(firstButtonReturn + static_cast<int>(buttons_.size()));
    buttons_.push_back(button);
    return button;
}

std::vector<std::string> Alert::buttonTitles() const {
    std::vector<std::string> titles;
    for (const auto& button : buttons_) {
        titles.push_back(button->title());
    }
    if (titles.empty()) {
        titles.emplace_back("OK");
    }
    return titles;
}

ModalResponse Alert::runModal() {
    auto& state = script();
    ModalResponse response = firstButtonReturn;
    auto titles = buttonTitles();
    if (!state.answers.empty()) {
        // Copied before the pop, because pop_front() destroys the element that a reference would
        // point to.
        auto answer = state.answers.front();
        state.answers.pop_front();
        if (const auto* code = std::get_if<ModalResponse>(&answer)) {
            response = *code;
        } else {
            const auto& title = std::get<std::string>(answer);
            // With buttons Cancel, Quit and Later, "Quit" matches at i = 1 and gives 1001. A title
            // that no button has leaves firstButtonReturn; of equal titles the last one counts.
            for (std::size_t i = 0; i < titles.size(); ++i) {
                if (titles[i] == title) {
                    response = firstButtonReturn + static_cast<int>(i);
                }
            }
        }
    } else if (state.answerer) {
        response = state.answerer(*this).value_or(firstButtonReturn);
    }
    state.presented.push_back(Presentation{messageText_, informativeText_, style_, titles, response});
    return response;
}

void Alert::beginSheetModal(std::function<void(ModalResponse)> completion) {
    ModalResponse response = runModal();
    if (completion) {
        completion(response);
    }
}

void Alert::answerNext(ModalResponse response) {
    script().answers.emplace_back(response);
}

void Alert::answerNextWithButton(std::string title) {
    script().answers.emplace_back(std::move(title));
}

void Alert::setAnswerer(std::function<std::optional<ModalResponse>(const Alert&)> answerer) {
    displayMayHaveChanged();
    script().answerer = std::move(answerer);
}

const std::vector<Alert::Presentation>& Alert::presented() {
    return script().presented;
}

void Alert::resetAnswers() {
    auto& state = script();
    state.answers.clear();
    state.answerer = nullptr;
    state.presented.clear();
}

}  // namespace platform::ui
