/*
 * Pairs a control, view, layer, button or window with one of its setters, so that values from a
 * reactive stream can be applied to it. Each function hands the binder the target and a lambda
 * that captures nothing and works on the reference it is given. Keep it that way: a lambda that
 * captured the shared pointer would keep the target alive for as long as the lambda exists.
 */
#include "Platform/UI/Resources/Bindings.h"

#include "Platform/UI/Controls/Control.h"
#include "Platform/UI/Views/Layer.h"
#include "Platform/UI/Views/View.h"
#include "Platform/UI/Windows/Window.h"

namespace platform::ui::bind {

rx::Binder<std::string> text(const std::shared_ptr<Control>& control) {
    return rx::Binder<std::string>(
        control, [](Control& target, const std::string& value) { target.setStringValue(value); });
}

rx::Binder<std::optional<std::string>> optionalText(const std::shared_ptr<Control>& control) {
    return rx::Binder<std::optional<std::string>>(
        control, [](Control& target, const std::optional<std::string>& value) {
            // A missing value becomes an empty string, so none clears the text instead of leaving
            // the old one in place.
            target.setStringValue(value.value_or(""));
        });
}

rx::Binder<AttributedString> attributedText(const std::shared_ptr<Control>& control) {
    return rx::Binder<AttributedString>(control, [](Control& target, const AttributedString& value) {
        target.setAttributedStringValue(value);
    });
}

rx::Binder<bool> hidden(const std::shared_ptr<View>& view) {
    return rx::Binder<bool>(view, [](View& target, const bool& value) { target.setHidden(value); });
}

rx::Binder<double> alpha(const std::shared_ptr<View>& view) {
    return rx::Binder<double>(view, [](View& target, const double& value) { target.setAlphaValue(value); });
}

rx::Binder<bool> enabled(const std::shared_ptr<Control>& control) {
    return rx::Binder<bool>(control, [](Control& target, const bool& value) { target.setEnabled(value); });
}

rx::Binder<ControlStateValue> state(const std::shared_ptr<Button>& button) {
    return rx::Binder<ControlStateValue>(
        button, [](Button& target, const ControlStateValue& value) { target.setState(value); });
}

// Unlike optionalText, this passes the optional on whole, and the layer's setter itself receives
// none.
rx::Binder<std::optional<platform::Bitmap>> contents(const std::shared_ptr<Layer>& layer) {
    return rx::Binder<std::optional<platform::Bitmap>>(
        layer,
        [](Layer& target, const std::optional<platform::Bitmap>& value) { target.setContents(value); });
}

rx::Binder<std::optional<Appearance>> appearance(const std::shared_ptr<Window>& window) {
    return rx::Binder<std::optional<Appearance>>(
        window, [](Window& target, const std::optional<Appearance>& value) { target.setAppearance(value); });
}

// Chosen over the window overload by the pointer's type; none reaches the setter unchanged, with
// no default appearance filled in here.
rx::Binder<std::optional<Appearance>> appearance(const std::shared_ptr<View>& view) {
    return rx::Binder<std::optional<Appearance>>(
        view, [](View& target, const std::optional<Appearance>& value) { target.setAppearance(value); });
}

}  // namespace platform::ui::bind
