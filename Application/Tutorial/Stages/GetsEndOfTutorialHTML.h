#pragma once

#include <optional>
#include <string>

namespace velmar {

// The page text of the end of the tutorial, by whether the tutorial was completed and whether the
// application is installed; nothing when the page cannot be read.
class GetsEndOfTutorialHTML {
public:
    virtual ~GetsEndOfTutorialHTML() = default;
    virtual std::optional<std::string> getEndOfTutorialHTML(bool isApplicationInstalled,
                                                            bool isTutorialComplete) = 0;
};

// Reads "EndOfTutorialInstalled", "EndOfTutorialNotInstalled", "AbandonTutorialInstalled" or
// "AbandonTutorialNotInstalled" (".html") from the application library's bundle, with the keys
// named as the session names them.
class DefaultEndOfTutorialHTMLGetter final : public GetsEndOfTutorialHTML {
public:
    static const char* pageName(bool isApplicationInstalled, bool isTutorialComplete);
    std::optional<std::string> getEndOfTutorialHTML(bool isApplicationInstalled,
                                                    bool isTutorialComplete) override;
};

}  // namespace velmar
