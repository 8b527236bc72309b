#pragma once

#include <memory>
#include <typeindex>
#include <unordered_map>

#include "Application/Search/StringAttributer.h"
#include "Application/Switcher/MixedList/View/Preview/MixedListPreview.h"
#include "Support/Rx/Scheduler.h"

namespace velmar {

class CGImageLoader;
class GetsTheme;
class WindowImageStore;

// One ready preview per preview class, filled once and never changed; a lookup names one exact
// class (a subclass is another key than its base) and creates nothing on a miss.
class MixedListPreviewRegistry {
public:
    using Class = std::type_index;
    using Previews = std::unordered_map<Class, std::shared_ptr<MixedListPreview>>;

    explicit MixedListPreviewRegistry(Previews previews) : previews_(std::move(previews)) {}

    // The registry every composition builds: a window, an installed-application and a tab preview,
    // each with its view loaded at once so its outlets are connected before the first item.
    static std::shared_ptr<MixedListPreviewRegistry> make(std::shared_ptr<WindowImageStore> windowImageStore,
                                                          StringAttributer standardStringAttributer,
                                                          std::shared_ptr<CGImageLoader> cgImageLoader,
                                                          rx::SchedulerRef imageLoaderScheduler,
                                                          std::shared_ptr<GetsTheme> getsTheme,
                                                          std::shared_ptr<logging::Logger> log);

    template <class T>
    static Class key() {
        return Class(typeid(T));
    }

    template <class T>
    std::shared_ptr<T> preview() const {
        auto found = previews_.find(key<T>());
        return found == previews_.end() ? nullptr : std::dynamic_pointer_cast<T>(found->second);
    }

    const Previews& previews() const { return previews_; }

private:
    const Previews previews_;
};

}  // namespace velmar
