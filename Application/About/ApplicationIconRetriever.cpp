/*
 * Asks the shared application for its icon on every call and keeps no copy.
 */
#include "Application/About/ApplicationIconRetriever.h"

#include "Platform/UI/Windows/Application.h"

namespace velmar {

std::shared_ptr<platform::ui::Image> ApplicationIconRetriever::getIcon() const {
    return platform::ui::Application::shared()->applicationIconImage();
}

}  // namespace velmar
