/*
 * Picks the page by whether the application is installed and emits its text once, or the fallback
 * when no page is returned.
 */
#include "Application/PostOnboarding/PostOnboardingViewModel.h"

#include "Application/PostOnboarding/ContentsOfResource.h"

namespace velmar {

rx::Driver<std::string> PostOnboardingViewModel::mainText() {
    const char* page = isApplicationInstalled() ? "PostOnboardingInstalled" : "PostOnboardingNotInstalled";
    auto text = applicationLibraryPage(page);
    return rx::Driver<std::string>::just(text ? *text : std::string(fallbackText));
}

}  // namespace velmar
