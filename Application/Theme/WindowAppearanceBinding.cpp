/*
 * Maps each theme to a vibrant appearance and applies it to a window through the main scheduler,
 * for as long as the bag keeps the subscription.
 */
#include "Application/Theme/WindowAppearanceBinding.h"

#include "Platform/UI/Windows/Window.h"
#include "Support/Rx/MainScheduler.h"

namespace velmar {

using platform::ui::Appearance;

Appearance appearance(Theme theme) {
    return theme == Theme::dark ? Appearance::vibrantDark() : Appearance::vibrantLight();
}

void bindAppearance(const std::shared_ptr<platform::ui::Window>& window,
                    ObservesTheme& observesTheme,
                    rx::DisposeBag& disposeBag) {
    // The subscription holds the window weakly and so does not prolong its life; once the window
    // is gone, lock() gives null and the value is dropped.
    std::weak_ptr<platform::ui::Window> weakWindow = window;
    // observeOn follows the error fallback, so the light appearance sent after an error is also
    // delivered on the main scheduler.
    disposeBag.insert(observesTheme.observeTheme()
                          .map([](const Theme& theme) { return appearance(theme); })
                          .catchErrorJustReturn(Appearance::vibrantLight())
                          .observeOn(rx::MainScheduler::instance())
                          .subscribe([weakWindow](const Appearance& value) {
                              if (auto window = weakWindow.lock()) {
                                  window->setAppearance(value);
                              }
                          }));
}

}  // namespace velmar
