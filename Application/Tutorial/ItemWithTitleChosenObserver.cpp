/*
 * Narrows the stream of performed actions to switches onto one title and yields the item switched
 * to.
 */
#include "Application/Tutorial/ItemWithTitleChosenObserver.h"

#include "Platform/Foundation/TextComparison.h"

namespace velmar {

rx::Observable<MixedListDataItemRef> SubjectItemWithTitleChosenObserver::observeChoice(
    const std::string& ofItemWithTitle) const {
    return performedAction
        .filter([title = ofItemWithTitle](const ActionPerformedSubject::Action& action) {
            return action.type == ActionPerformedSubject::Action::Type::switch_ && action.onItem &&
                   platform::text::canonicallyEqual(action.onItem->title(), title);
        })
        .map([](const ActionPerformedSubject::Action& action) { return action.onItem; });
}

}  // namespace velmar
