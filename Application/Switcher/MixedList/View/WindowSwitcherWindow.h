#pragma once

#include <memory>

#include "Platform/UI/Windows/Window.h"

namespace velmar {

class WindowSwitcherWindowTextView;

// The switcher's window: it can always become key and main although it is shown without a title
// bar; it hands out its one text view as the field editor of every text control in it; and making
// a collection view (the item list) first responder counts as done, whatever the standard handling
// says (the field editor never resigns).
class WindowSwitcherWindow : public platform::ui::Window {
public:
    WindowSwitcherWindow(platform::Rect contentRect,
                         platform::ui::StyleMask styleMask,
                         platform::ui::BackingStoreType backing,
                         bool defer);

    bool canBecomeKeyWindow() const override { return true; }
    bool canBecomeMainWindow() const override { return true; }
    std::shared_ptr<platform::ui::TextView> fieldEditor(bool createFlag,
                                                        const std::shared_ptr<platform::ui::Object>& forObject) override;
    bool makeFirstResponder(const std::shared_ptr<platform::ui::Responder>& responder) override;

    const std::shared_ptr<WindowSwitcherWindowTextView>& textView() const { return textView_; }

private:
    const std::shared_ptr<WindowSwitcherWindowTextView> textView_;
};

}  // namespace velmar
