#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "Application/Model/InstalledApplication.h"
#include "Application/Model/InstalledApplicationObserver.h"
#include "Support/Rx/Disposable.h"
#include "Support/Rx/DisposeBag.h"

namespace velmar {

// The installed applications that the switcher's application items are made from, in list order.
// Nothing fills it in this program, so it stays empty and the switcher lists no applications.
class InstalledApplicationStore {
public:
    explicit InstalledApplicationStore(
        std::shared_ptr<InstalledApplicationObserver> installedApplicationObserver,
        std::optional<rx::Disposable> subscription = std::nullopt,
        std::vector<InstalledApplication> installedApplications = {})
        : installedApplicationObserver(std::move(installedApplicationObserver)),
          subscription(std::move(subscription)),
          installedApplications(std::move(installedApplications)) {}

    std::shared_ptr<InstalledApplicationObserver> installedApplicationObserver;
    std::optional<rx::Disposable> subscription;
    std::vector<InstalledApplication> installedApplications;
    std::unique_ptr<rx::DisposeBag> disposeBag;
};

}  // namespace velmar
