/*
 * Resolves the About view controller from the retriever's own child container, which the first
 * call builds.
 */
#include "Application/About/DIAboutViewControllerRetriever.h"

#include "Application/About/AboutViewController.h"

namespace velmar {

std::shared_ptr<platform::ui::ViewController> DIAboutViewControllerRetriever::getViewController() {
    return opener_.assembler().resolver().resolve<AboutViewController>();
}

}  // namespace velmar
