/*
 * Forwards each request from the About view to one of four shared retrievers and stores no result
 * itself. The getters dereference their retriever without a check, so all four pointers must be
 * set before the view reads anything.
 */
#pragma once

#include <memory>
#include <string>

#include "Application/About/CopyrightRetriever.h"
#include "Application/About/IconRetriever.h"
#include "Application/About/NameRetriever.h"
#include "Application/About/VersionRetriever.h"

namespace velmar {

// What the About view shows, each value read when asked.
struct AboutViewModel {
    std::shared_ptr<NameRetriever> nameRetriever;
    std::shared_ptr<VersionRetriever> versionRetriever;
    std::shared_ptr<IconRetriever> iconRetriever;
    std::shared_ptr<CopyrightRetriever> copyrightRetriever;

    std::string name() const { return nameRetriever->getName(); }
    std::string version() const { return versionRetriever->getVersion(); }
    std::shared_ptr<platform::ui::Image> icon() const { return iconRetriever->getIcon(); }
    std::string copyright() const { return copyrightRetriever->getCopyright(); }
};

}  // namespace velmar
