/*
 * Registers the last lesson's nib during static initialisation, without a target field, so the
 * controller has no text to fill in after loading.
 */
#include "Application/Tutorial/View/Stages/CommandTab/ReleaseModifierKeyViewController.h"

#include "Application/Tutorial/View/Stages/CommandTab/LessonNib.h"

namespace velmar {

namespace {

[[maybe_unused]] const bool releaseModifierKeyViewControllerNibRegistered = [] {
    registerLessonNib(ReleaseModifierKeyViewController::nibName, "Lesson 3 of 3", "Release ⌘",
                      "Let go of ⌘ to switch to the highlighted window.", false);
    return true;
}();

}  // namespace

}  // namespace velmar
