#include "Application/Observer/NewWindowInProcessObserver.h"

#include "Platform/Accessibility/Accessibility.h"
#include "Platform/Accessibility/Names.h"

namespace velmar {

namespace ax = platform::ax;

std::shared_ptr<NewWindowInProcessObserver> NewWindowInProcessObserver::Factory::create(Pid pid) {
    return std::make_shared<NewWindowInProcessObserver>(pid, accessibilityAPI_, windowFilter_, log_,
                                                        *rxAXObserverFactory_);
}

NewWindowInProcessObserver::NewWindowInProcessObserver(Pid pid,
                                                       std::shared_ptr<AccessibilityAPI> accessibilityAPI,
                                                       std::shared_ptr<WindowFilter> windowFilter,
                                                       std::shared_ptr<logging::Logger> log,
                                                       const RxAXObserver::Factory& rxAXObserverFactory)
    : pid_(pid),
      accessibilityAPI_(std::move(accessibilityAPI)),
      windowFilter_(std::move(windowFilter)),
      log_(std::move(log)) {
    rxAXObserver_ = rxAXObserverFactory.make(
        pid_, ax::createApplication(pid_),
        {std::string(ax::notification::windowCreated), std::string(ax::notification::focusedWindowChanged),
         std::string(ax::notification::mainWindowChanged)});
}

rx::Observable<ax::Element> NewWindowInProcessObserver::getWindowElements() const {
    const Pid pid = pid_;
    auto accessibilityAPI = accessibilityAPI_;
    auto windowFilter = windowFilter_;
    auto log = log_;
    return rxAXObserver_->publishSubject()
        .asObservable()
        .observeOn(rxAXObserver_->scheduler())
        .flatMap([pid, accessibilityAPI, windowFilter, log](const RxAXObserver::ObservedData& data) {
            log->debug(
                [&] {
                    return "Received notificaiton pid=" + std::to_string(pid) +
                           " observedData=" + describe(data);
                },
                "getWindowElements()");

            std::vector<ax::Element> given;
            if (windowFilter->shouldInclude(data.element)) {
                given.push_back(data.element);
            }

            const ax::Element application = ax::createApplication(pid);
            std::vector<ax::Element> children;
            for (const ax::Element& window : accessibilityAPI->windowElements(application)) {
                if (windowFilter->shouldInclude(window)) {
                    children.push_back(window);
                }
            }

            std::vector<ax::Element> mainWindow;
            if (auto value = accessibilityAPI->copyAttributeValue(application, ax::attribute::mainWindow)) {
                if (const ax::Element* element = value->as<ax::Element>();
                    element && windowFilter->shouldInclude(*element)) {
                    mainWindow.push_back(*element);
                }
            }

            log->debug(
                [&] {
                    return "Found windows givenElement=" + describe(given) +
                           " processChildWindows=" + describe(children) +
                           " processMainWindow=" + describe(mainWindow);
                },
                "getWindowElements()");

            std::vector<ax::Element> all = std::move(given);
            all.insert(all.end(), children.begin(), children.end());
            all.insert(all.end(), mainWindow.begin(), mainWindow.end());
            return rx::Observable<ax::Element>::from(std::move(all));
        });
}

std::string describe(const std::vector<ax::Element>& elements) {
    std::string text = "[";
    bool first = true;
    for (const ax::Element& element : elements) {
        text += first ? "" : ", ";
        text += element.description();
        first = false;
    }
    return text + "]";
}

}  // namespace velmar
