#pragma once

#include <memory>
#include <string>

#include "Application/Model/LatestWindowRetriever.h"
#include "Application/Util/AccessibilityAPI.h"
#include "Application/Util/RxAXObserver.h"
#include "Support/Rx/Observable.h"

namespace velmar {

// The title changes of one tracked window. Listens from its creation until it is released.
class WindowTitleChangeObserver {
public:
    struct Update {
        std::shared_ptr<LatestWindowRetriever> latestWindowRetriever;
        std::string newTitle;
    };

    class Factory {
    public:
        Factory(std::shared_ptr<AccessibilityAPI> accessibilityAPI,
                std::shared_ptr<RxAXObserver::Factory> rxAXObserverFactory)
            : accessibilityAPI_(std::move(accessibilityAPI)),
              rxAXObserverFactory_(std::move(rxAXObserverFactory)) {}
        virtual ~Factory() = default;

        virtual std::shared_ptr<WindowTitleChangeObserver> create(
            const platform::ax::Element& element,
            Pid pid,
            std::shared_ptr<LatestWindowRetriever> latestWindowRetriever);

    private:
        const std::shared_ptr<AccessibilityAPI> accessibilityAPI_;
        const std::shared_ptr<RxAXObserver::Factory> rxAXObserverFactory_;
    };

    WindowTitleChangeObserver(std::shared_ptr<LatestWindowRetriever> latestWindowRetriever,
                              Pid pid,
                              std::shared_ptr<AccessibilityAPI> accessibilityAPI,
                              std::shared_ptr<RxAXObserver> rxAXObserver)
        : latestWindowRetriever_(std::move(latestWindowRetriever)),
          pid_(pid),
          accessibilityAPI_(std::move(accessibilityAPI)),
          rxAXObserver_(std::move(rxAXObserver)) {}

    // On the observer's scheduler, an update for each change whose "AXTitle" reads as a text (the
    // empty text included); a title that cannot be read yields nothing.
    rx::Observable<Update> getTitleUpdates() const;

    const std::shared_ptr<RxAXObserver>& rxAXObserver() const { return rxAXObserver_; }

private:
    const std::shared_ptr<LatestWindowRetriever> latestWindowRetriever_;
    const Pid pid_;
    const std::shared_ptr<AccessibilityAPI> accessibilityAPI_;
    const std::shared_ptr<RxAXObserver> rxAXObserver_;
};

}  // namespace velmar
