/*
 * Matches screens to desktop picture windows by overlap and answers lookups from the stored
 * result. update() queues doUpdate(), which filters the on-screen window list, pairs windows with
 * screens and replaces the whole map; the two getters read that map through the same queue. The
 * queue is concurrent, so readers may overlap one another, while the rebuild runs as a barrier and
 * never meets a reader. Before the first rebuild lookups find nothing.
 */
#include "Application/DesktopBackground/DesktopWindowForScreenController.h"

#include <string>

#include "Platform/WindowServer/WindowList.h"

namespace velmar {

namespace wsk = platform::windowserver::keys;

DesktopWindowForScreenController::DesktopWindowForScreenController(std::shared_ptr<logging::Logger> log)
    : log_(std::move(log)), queue_(dispatch::Queue::concurrent("desktopWindowForScreenControllerQueue")) {}

platform::Rect DesktopWindowForScreenController::windowServerRect(const platform::Rect& screenFrame,
                                                                 const platform::Rect& primaryFrame) {
    // The new y is the distance from the primary display's top down to the screen's top: with a
    // primary 900 high, a screen at y 900 and 800 high gives 900 - 1700 = -800.
    return platform::Rect(screenFrame.minX(), primaryFrame.maxY() - screenFrame.maxY(), screenFrame.width(),
                          screenFrame.height());
}

void DesktopWindowForScreenController::update() {
    auto screens = platform::screen::screens();
    // The queued block must not keep the controller alive. The controller has to be owned by a
    // shared_ptr, or this pointer is empty and the update does nothing.
    std::weak_ptr<DesktopWindowForScreenController> weakSelf = weak_from_this();
    queue_->async(
        [weakSelf, screens] {
            if (auto self = weakSelf.lock()) {
                self->doUpdate(screens);
            }
        },
        true);
}

void DesktopWindowForScreenController::doUpdate(const std::vector<platform::screen::Screen>& screens) {
    // These point into the list held by info, so they are good only within this function.
    std::vector<const platform::Value*> desktopWindows;
    auto info = platform::windowserver::copyWindowInfo(platform::windowserver::optionOnScreenOnly, 0);
    // Without a window list the rebuild still goes on and leaves an empty map.
    const platform::Value::List* list = info ? info->asList() : nullptr;
    if (list) {
        for (const auto& window : *list) {
            const auto* owner = window.find(wsk::ownerName);
            const auto* name = window.find(wsk::name);
            const std::string* ownerText = owner ? owner->asText() : nullptr;
            const std::string* nameText = name ? name->asText() : nullptr;
            // rfind from position 0 is a prefix test: "Desktop Picture - Main.heic" passes, "Dock"
            // does not. The owner is tested too, since another process may use the same title.
            if (ownerText && nameText && *ownerText == "Dock" && nameText->rfind("Desktop Picture", 0) == 0) {
                desktopWindows.push_back(&window);
            }
        }
    }
    log_->debug(
        [&] {
            std::string text = "desktopWindows: [";
            for (std::size_t i = 0; i < desktopWindows.size(); ++i) {
                text += (i ? ", " : "") + desktopWindows[i]->description();
            }
            return text + "]";
        },
        "doUpdate()");

    // Built aside and moved in whole, so displays that are gone leave no old entries.
    std::map<std::uint32_t, WindowID> map;
    if (!screens.empty()) {
        const platform::Rect primary = screens.front().frame;
        for (const auto& screen : screens) {
            platform::Rect frame = windowServerRect(screen.frame, primary);
            for (const auto* window : desktopWindows) {
                const auto* bounds = window->find(wsk::bounds);
                auto rect = bounds ? platform::windowserver::rectFromDictionary(*bounds) : std::nullopt;
                // Windows with unreadable bounds are passed over. The first one that overlaps the
                // screen ends the search, and if its number cannot be read the screen gets no
                // entry.
                if (!rect || !rect->intersects(frame)) {
                    continue;
                }
                const auto* number = window->find(wsk::number);
                if (auto id = number ? number->numberAs<WindowID>() : std::nullopt) {
                    map[screen.displayID] = *id;
                }
                break;
            }
        }
    }
    screenWindowMap_ = std::move(map);
}

std::optional<WindowID> DesktopWindowForScreenController::desktopWindow(const platform::screen::Screen& screen) {
    std::optional<WindowID> result;
    // Capturing result by reference works because sync returns only after the block has run.
    queue_->sync([&] {
        auto found = screenWindowMap_.find(screen.displayID);
        if (found != screenWindowMap_.end()) {
            result = found->second;
        }
    });
    return result;
}

std::map<std::uint32_t, WindowID> DesktopWindowForScreenController::screenWindowMap() const {
    std::map<std::uint32_t, WindowID> result;
    queue_->sync([&] { result = screenWindowMap_; });
    return result;
}

}  // namespace velmar
