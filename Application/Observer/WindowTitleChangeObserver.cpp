/*
 * Turns title-change notifications for one accessibility element into a stream of updates that
 * pair the new title with the retriever given at creation. The factory makes the listener for the
 * given process and element, and the stream then asks the accessibility API for the title each
 * time a notification comes through.
 */
#include "Application/Observer/WindowTitleChangeObserver.h"

#include "Platform/Accessibility/Names.h"

namespace velmar {

namespace ax = platform::ax;

std::shared_ptr<WindowTitleChangeObserver> WindowTitleChangeObserver::Factory::create(
    const ax::Element& element,
    Pid pid,
    std::shared_ptr<LatestWindowRetriever> latestWindowRetriever) {
    auto rxAXObserver =
        rxAXObserverFactory_->make(pid, element, {std::string(ax::notification::titleChanged)});
    return std::make_shared<WindowTitleChangeObserver>(std::move(latestWindowRetriever), pid,
                                                       accessibilityAPI_, std::move(rxAXObserver));
}

rx::Observable<WindowTitleChangeObserver::Update> WindowTitleChangeObserver::getTitleUpdates() const {
    auto accessibilityAPI = accessibilityAPI_;
    auto retriever = latestWindowRetriever_;
    return rxAXObserver_->publishSubject()
        .asObservable()
        .observeOn(rxAXObserver_->scheduler())
        .compactMap(
            [accessibilityAPI, retriever](const RxAXObserver::ObservedData& data) -> std::optional<Update> {
                // The title is read here, after the hop to the scheduler, so two changes in quick
                // succession can both report the second title.
                std::optional<platform::Value> title =
                    accessibilityAPI->copyAttributeValue(data.element, ax::attribute::title);
                if (!title || title->asText() == nullptr) {
                    return std::nullopt;
                }
                return Update{retriever, *title->asText()};
            });
}

}  // namespace velmar
