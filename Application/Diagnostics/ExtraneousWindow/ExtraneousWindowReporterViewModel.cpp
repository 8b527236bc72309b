/*
 * Turns each value of a subject into a freshly read list of windows, handed over on the main
 * scheduler.
 */
#include "Application/Diagnostics/ExtraneousWindow/ExtraneousWindowReporterViewModel.h"

#include "Support/Rx/MainScheduler.h"

namespace velmar {

rx::Observable<ExtraneousWindowReporterViewModel::Items> ExtraneousWindowReporterViewModel::items() const {
    // Copied into the closure, so the observable does not need this view model to stay alive.
    auto retriever = windowMixedListDataItemRetriever_;
    return subject.asObservable()
        .map([retriever](const int&) {
            Items items;
            for (auto& item : retriever.retrieve(std::nullopt, std::nullopt)) {
                items.push_back(std::move(item));
            }
            return items;
        })
        .catchErrorJustReturn(Items{})
        .observeOn(rx::MainScheduler::instance());
}

}  // namespace velmar
