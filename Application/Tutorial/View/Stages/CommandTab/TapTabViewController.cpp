/*
 * Registers the second lesson's nib with a target field and keeps that field filled from the
 * stage's title stream.
 */
#include "Application/Tutorial/View/Stages/CommandTab/TapTabViewController.h"

#include "Application/Tutorial/View/Stages/CommandTab/LessonNib.h"

namespace velmar {

namespace {

[[maybe_unused]] const bool tapTabViewControllerNibRegistered = [] {
    registerLessonNib(TapTabViewController::nibName, "Lesson 2 of 3", "Keep holding ⌘ and tap Tab",
                      "Tap Tab until this window is highlighted:", true);
    return true;
}();

}  // namespace

void TapTabViewController::viewDidLoad() {
    LessonViewController::viewDidLoad();
    rx::DisposeBag bag;
    // Weak, so the subscription does not keep the field alive; titles that arrive after it is gone
    // are dropped.
    std::weak_ptr<platform::ui::TextField> field = searchTargetTextField.get();
    tapTabStage_->titleDriver()
        .drive([field](const std::string& title) {
            if (auto target = field.lock()) {
                target->setStringValue(title);
            }
        })
        .disposed(bag);
    // Ends the subscription of any earlier load before the new one is stored.
    disposeBag_.reset();
    disposeBag_.emplace(std::move(bag));
}

}  // namespace velmar
