/*
 * Builds the three previews, loads their views and files each under its own class. The previews
 * share the theme source and the logger; the two icon previews also share the image loader and its
 * scheduler, while the window preview alone takes the window image store.
 */
#include "Application/Switcher/MixedList/View/Preview/MixedListPreviewRegistry.h"

#include "Application/Switcher/MixedList/View/Preview/InstalledApplicationMixedListPreview.h"
#include "Application/Switcher/MixedList/View/Preview/TabMixedListPreview.h"
#include "Application/Switcher/MixedList/View/Preview/WindowMixedListPreview.h"

namespace velmar {

std::shared_ptr<MixedListPreviewRegistry> MixedListPreviewRegistry::make(std::shared_ptr<WindowImageStore> windowImageStore,
                                                                         StringAttributer standardStringAttributer,
                                                                         std::shared_ptr<CGImageLoader> cgImageLoader,
                                                                         rx::SchedulerRef imageLoaderScheduler,
                                                                         std::shared_ptr<GetsTheme> getsTheme,
                                                                         std::shared_ptr<logging::Logger> log) {
    auto window = std::make_shared<WindowMixedListPreview>(std::move(windowImageStore), standardStringAttributer,
                                                           getsTheme, log);
    // Setting an item dereferences the text outlets unchecked, so a preview whose view is not
    // loaded must not reach the registry.
    window->loadView();
    auto application = std::make_shared<InstalledApplicationMixedListPreview>(
        standardStringAttributer, cgImageLoader, imageLoaderScheduler, getsTheme, log);
    application->loadView();
    auto tab = std::make_shared<TabMixedListPreview>(standardStringAttributer, cgImageLoader, imageLoaderScheduler,
                                                     getsTheme, log);
    tab->loadView();
    // Each key must name the class of the object beside it. The lookup casts to the key's class,
    // so a mismatched pair would come back as null, just like a missing one.
    return std::make_shared<MixedListPreviewRegistry>(Previews{{key<WindowMixedListPreview>(), window},
                                                               {key<InstalledApplicationMixedListPreview>(), application},
                                                               {key<TabMixedListPreview>(), tab}});
}

}  // namespace velmar
