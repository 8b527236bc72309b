#pragma once

#include <memory>

#include "Application/Model/TabTitleRetriever.h"

namespace velmar {

// Carries the tab title reader; no tab is ever made.
class TabFactory {
public:
    explicit TabFactory(std::shared_ptr<TabTitleRetriever> tabTitleRetriever)
        : tabTitleRetriever(std::move(tabTitleRetriever)) {}

    const std::shared_ptr<TabTitleRetriever> tabTitleRetriever;
};

}  // namespace velmar
