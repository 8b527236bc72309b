#pragma once

#include <string>

#include "Application/Switcher/MixedList/ActionPerformedSubject.h"
#include "Support/Rx/Observable.h"

namespace velmar {

// Items switched to whose title is exactly the given one.
class ItemWithTitleChosenObserver {
public:
    virtual ~ItemWithTitleChosenObserver() = default;
    virtual rx::Observable<MixedListDataItemRef> observeChoice(const std::string& ofItemWithTitle) const = 0;
};

// The switches of the switcher to an item with a given title (exact comparison).
struct SubjectItemWithTitleChosenObserver final : ItemWithTitleChosenObserver {
    explicit SubjectItemWithTitleChosenObserver(
        rx::Observable<ActionPerformedSubject::Action> performedAction)
        : performedAction(std::move(performedAction)) {}

    rx::Observable<MixedListDataItemRef> observeChoice(const std::string& ofItemWithTitle) const override;

    rx::Observable<ActionPerformedSubject::Action> performedAction;
};

}  // namespace velmar
