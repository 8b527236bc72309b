#include "Application/Tutorial/View/Stages/CommandTab/LessonNib.h"

#include "Platform/UI/Resources/Nib.h"
#include "Platform/UI/Text/TextField.h"

namespace velmar {

using platform::Rect;
using namespace platform::ui;

namespace {

std::shared_ptr<TextField> lessonLabel(NibLoader& nib, std::string text, Rect frame, double size, bool bold) {
    auto label = nib.make<TextField>(frame);
    label->setStringValue(std::move(text));
    label->setEditable(false);
    label->setSelectable(false);
    label->setBordered(false);
    label->setDrawsBackground(false);
    label->setFont(bold ? platform::Font::boldSystemFont(size) : platform::Font::systemFont(size));
    return label;
}

}  // namespace

void registerLessonNib(const char* name,
                       const char* step,
                       const char* title,
                       const char* hint,
                       bool withTarget) {
    Nib::registerNib(name, [=](NibLoader& nib) {
        auto root = nib.make<View>(Rect(0, 0, 360, 150));
        root->addSubview(lessonLabel(nib, step, Rect(20, 118, 320, 18), 12, false));
        root->addSubview(lessonLabel(nib, title, Rect(20, 84, 320, 28), 20, true));
        root->addSubview(lessonLabel(nib, hint, Rect(20, withTarget ? 46 : 20, 320, 40), 13, false));
        if (withTarget) {
            auto target = lessonLabel(nib, "", Rect(20, 14, 320, 26), 17, true);
            root->addSubview(target);
            nib.connectOwner("searchTargetTextField", target);
        }
        nib.connectOwner("view", root);
    });
}

}  // namespace velmar
