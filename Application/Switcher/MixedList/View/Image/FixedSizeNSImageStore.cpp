/*
 * Answers icon requests from a cache keyed by picture and size, and clears an icon's entries when
 * its application terminates. The constructor registers a termination observer that shares the
 * cache with image() and removeImages(), and the destructor takes the registration back.
 */
#include "Application/Switcher/MixedList/View/Image/FixedSizeNSImageStore.h"

#include <string>

#include "Platform/UI/Images/Image.h"
#include "Platform/Workspace/NotificationCenter.h"
#include "Platform/Workspace/RunningApplication.h"

namespace velmar {

namespace workspace = platform::workspace;

FixedSizeNSImageStore::FixedSizeNSImageStore(std::shared_ptr<CGImageLoader> cgImageLoader, rx::SchedulerRef scheduler)
    : cache_(std::move(cgImageLoader), std::move(scheduler),
             [](const NSImageStoreKey& key) { return bitmapBytes(key.nsImage); }) {
    // Held weakly: a notification still being delivered as the store goes finds nothing to drop.
    std::weak_ptr<FixedSizeImageCache<NSImageStoreKey, NSImageStoreKeyHash>::Cache> weakCache = cache_.cache();
    // The handler captures only the weak cache pointer and never the store, so it can't touch a
    // destroyed store.
    terminationObserver_ = workspace::notificationCenter().addObserver(
        std::string(workspace::notifications::didTerminateApplication), std::nullopt,
        [weakCache](const workspace::Notification& notification) {
            auto cache = weakCache.lock();
            if (!cache || !notification.userInfo) {
                return;
            }
            auto entry = notification.userInfo->find(std::string(workspace::keys::application));
            if (entry == notification.userInfo->end()) {
                return;
            }
            // The entry may hold another type or an application without an icon; either way
            // nothing is dropped.
            const auto* application = entry->second.as<workspace::RunningApplication>();
            if (!application || !application->icon()) {
                return;
            }
            const platform::Bitmap& icon = *application->icon();
            // The match ignores width and height, so an icon kept at 32x32 and 64x64 loses both
            // entries.
            cache->removeIf([&icon](const NSImageStoreKey& key) { return key.nsImage == icon; });
        });
}

FixedSizeNSImageStore::~FixedSizeNSImageStore() {
    workspace::notificationCenter().removeObserver(terminationObserver_);
}

rx::Single<std::optional<platform::Bitmap>> FixedSizeNSImageStore::image(const platform::Bitmap& icon,
                                                                        double width,
                                                                        double height) {
    // The lambda holds its own copy of the icon because the render can run after the caller's
    // reference has ended.
    return cache_.image(NSImageStoreKey{width, height, icon},
                        [icon] { return platform::ui::Image::withBitmap(icon); });
}

std::size_t FixedSizeNSImageStore::removeImages(const platform::Bitmap& icon) const {
    return cache_.removeIf([&icon](const NSImageStoreKey& key) { return key.nsImage == icon; });
}

}  // namespace velmar
