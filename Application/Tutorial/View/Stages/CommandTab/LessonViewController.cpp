#include "Application/Tutorial/View/Stages/CommandTab/LessonViewController.h"

#include "Platform/UI/Windows/FatalError.h"

namespace velmar {

LessonViewController::LessonViewController(const platform::ui::Coder& coder) : ViewController(coder) {
    platform::ui::fatalError("init(coder:) has not been implemented");
}

}  // namespace velmar
