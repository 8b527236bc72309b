#pragma once

#include <memory>

#include "Application/Switcher/MixedList/SwitcherOpenSubject.h"
#include "Support/Rx/Observable.h"

namespace velmar {

// The switchers that open, for the tutorial.
class PanelOpenObserver {
public:
    virtual ~PanelOpenObserver() = default;

    virtual rx::Observable<SwitcherOpenSubject::Options> observePanelOpen() const = 0;
};

// Every switcher-open event of the process's subject, panel or cycle: the name is the tutorial's,
// nothing is filtered.
struct SubjectPanelOpenObserver final : PanelOpenObserver {
    explicit SubjectPanelOpenObserver(std::shared_ptr<SwitcherOpenSubject> switcherOpenSubject)
        : switcherOpenSubject(std::move(switcherOpenSubject)) {}

    rx::Observable<SwitcherOpenSubject::Options> observePanelOpen() const override {
        return switcherOpenSubject->publishSubject.asObservable();
    }

    std::shared_ptr<SwitcherOpenSubject> switcherOpenSubject;
};

}  // namespace velmar
