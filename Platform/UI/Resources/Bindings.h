#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Platform/Foundation/AttributedString.h"
#include "Platform/Graphics/Bitmap.h"
#include "Platform/UI/Controls/Button.h"
#include "Platform/UI/Views/Appearance.h"
#include "Support/Rx/Binder.h"

// Ready-made binders of the kit's properties: each applies values on the main thread to a target
// held weakly (values after the target is gone are dropped).
//
//     viewModel.windowTitle.drive(ui::bind::text(windowNameTextField.get())).disposed(bag);
namespace platform::ui {

class Control;
class Layer;
class TextField;
class View;
class Window;

namespace bind {

rx::Binder<std::string> text(const std::shared_ptr<Control>& control);
rx::Binder<std::optional<std::string>> optionalText(const std::shared_ptr<Control>& control);
rx::Binder<AttributedString> attributedText(const std::shared_ptr<Control>& control);
rx::Binder<bool> hidden(const std::shared_ptr<View>& view);
rx::Binder<double> alpha(const std::shared_ptr<View>& view);
rx::Binder<bool> enabled(const std::shared_ptr<Control>& control);
rx::Binder<ControlStateValue> state(const std::shared_ptr<Button>& button);
// A layer's contents; none empties it.
rx::Binder<std::optional<platform::Bitmap>> contents(const std::shared_ptr<Layer>& layer);
rx::Binder<std::optional<Appearance>> appearance(const std::shared_ptr<Window>& window);
rx::Binder<std::optional<Appearance>> appearance(const std::shared_ptr<View>& view);

}  // namespace bind
}  // namespace platform::ui
