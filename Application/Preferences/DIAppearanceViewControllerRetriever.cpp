/*
 * Hands out appearance panes by resolving them from a child container, which the opener assembles
 * when first asked.
 */
#include "Application/Preferences/DIAppearanceViewControllerRetriever.h"

#include "Application/Preferences/AppearanceViewController.h"

namespace velmar {

std::shared_ptr<platform::ui::ViewController> DIAppearanceViewControllerRetriever::getViewController() {
    return opener_.assembler().resolver().resolve<AppearanceViewController>();
}

}  // namespace velmar
