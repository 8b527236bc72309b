/*
 * Builds the nib that the command-tab lessons share, differing only in texts and an optional
 * target field. Registering just stores a builder; the views are made, and the key names put in,
 * at each load.
 */
#include "Application/Tutorial/View/Stages/CommandTab/LessonNib.h"

#include "Platform/Events/KeyNames.h"
#include "Platform/UI/Resources/Nib.h"
#include "Platform/UI/Text/TextField.h"

namespace velmar {

using platform::Rect;
using namespace platform::ui;

namespace {

// Turns a text field into a plain label: no editing, selection, border or background.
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
    // The builder copies the pointers, not the characters, so step, title and hint must outlive
    // every load; string literals do.
    Nib::registerNib(name, [=](NibLoader& nib) {
        // The texts are written with the platform's symbols; the session names the keys when the
        // lesson loads, after the desktop has started.
        using platform::events::withSessionKeyNames;
        auto root = nib.make<View>(Rect(0, 0, 460, 254));
        root->addSubview(lessonLabel(nib, withSessionKeyNames(step), Rect(20, 210, 420, 20), 13, false));
        root->addSubview(lessonLabel(nib, withSessionKeyNames(title), Rect(20, 168, 420, 32), 22, true));
        root->addSubview(lessonLabel(nib, withSessionKeyNames(hint), Rect(20, 110, 420, 48), 15, false));
        // The field starts empty and gets its text from the controller. The connected name must
        // match the owner's outlet.
        if (withTarget) {
            auto target = lessonLabel(nib, "", Rect(20, 70, 420, 30), 18, true);
            root->addSubview(target);
            nib.connectOwner("searchTargetTextField", target);
        }
        nib.connectOwner("view", root);
    });
}

}  // namespace velmar
