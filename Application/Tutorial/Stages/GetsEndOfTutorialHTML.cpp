/*
 * Chooses a page name from two flags and asks the application library for that page, handing an
 * empty result on to the caller.
 */
#include "Application/Tutorial/Stages/GetsEndOfTutorialHTML.h"

#include "Application/PostOnboarding/ContentsOfResource.h"

namespace velmar {

const char* DefaultEndOfTutorialHTMLGetter::pageName(bool isApplicationInstalled, bool isTutorialComplete) {
    // Completion picks the pair of pages and installation the one within it: installed but not
    // complete gives AbandonTutorialInstalled.
    if (isTutorialComplete) {
        return isApplicationInstalled ? "EndOfTutorialInstalled" : "EndOfTutorialNotInstalled";
    }
    return isApplicationInstalled ? "AbandonTutorialInstalled" : "AbandonTutorialNotInstalled";
}

std::optional<std::string> DefaultEndOfTutorialHTMLGetter::getEndOfTutorialHTML(bool isApplicationInstalled,
                                                                                bool isTutorialComplete) {
    return applicationLibraryPage(pageName(isApplicationInstalled, isTutorialComplete));
}

}  // namespace velmar
