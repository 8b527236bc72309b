/*
 * Registers the first lesson's nib during static initialisation, under the name its controller
 * passes to the base class; the false leaves out the target field.
 */
#include "Application/Tutorial/View/Stages/CommandTab/HoldModifierKeyViewController.h"

#include "Application/Tutorial/View/Stages/CommandTab/LessonNib.h"

namespace velmar {

namespace {

[[maybe_unused]] const bool holdModifierKeyViewControllerNibRegistered = [] {
    registerLessonNib(HoldModifierKeyViewController::nibName, "Lesson 1 of 3", "Hold ⌘ and press Tab",
                      "Keep ⌘ held down: the switcher opens with your windows.", false);
    return true;
}();

}  // namespace

}  // namespace velmar
