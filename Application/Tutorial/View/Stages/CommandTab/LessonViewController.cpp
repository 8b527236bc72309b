/*
 * Stops on a broken invariant when a lesson is built from a coder, where no stage or mover is
 * given.
 */
#include "Application/Tutorial/View/Stages/CommandTab/LessonViewController.h"

#include "Support/Base/BrokenInvariant.h"

namespace velmar {

LessonViewController::LessonViewController(const platform::ui::Coder& coder) : ViewController(coder) {
    base::stopOnBrokenInvariant("init(coder:) has not been implemented");
}

}  // namespace velmar
