/*
 * Settles on one title and then waits for a root-list highlight of it to make the next stage. The
 * view and the lesson read the same kept title stream, so the name on screen stays the one being
 * waited for, even when the lists change later. Both streams are built on first use.
 */
#include "Application/Tutorial/Stages/CommandTab/TapTabLessonStage.h"

#include "Application/Tutorial/Stages/LessonSingle.h"
#include "Support/Rx/SerialDisposable.h"

namespace velmar {

rx::Observable<std::string> TapTabLessonStage::newestOrNext(const rx::Observable<std::string>& source) {
    return rx::Observable<std::string>::create([source](const rx::Observer<std::string>& down) {
        // What arrives while the subscription is being made is what the source holds already; the
        // newest of it names windows that exist now, an older list may name closed ones.
        struct State {
            // True only until source.subscribe returns, which marks values sent inside that call
            // as held ones: if A and then B arrive there, only B is passed on.
            bool subscribing = true;
            bool done = false;
            std::optional<std::string> newest;
        };
        auto state = std::make_shared<State>();
        // Made before subscribing because the value handler captures it to end the source
        // subscription after the first live title.
        rx::SerialDisposable subscription;
        subscription.set(source.subscribe(
            [down, state, subscription](const std::string& title) {
                if (state->done) {
                    return;
                }
                if (state->subscribing) {
                    state->newest = title;
                    return;
                }
                state->done = true;
                down.onNext(title);
                down.onCompleted();
                subscription.dispose();
            },
            [down, state](const rx::Error& error) {
                if (!state->done) {
                    // An error inside the subscribe call also settles the state, so a title held
                    // by then is not sent.
                    state->done = true;
                    down.onError(error);
                }
            },
            [down, state] {
                // Completion inside the subscribe call must not settle the state, or a title held
                // by then would be lost before the check below.
                if (state->done || state->subscribing) {
                    return;
                }
                state->done = true;
                down.onCompleted();
            }));
        state->subscribing = false;
        if (!state->done && state->newest) {
            state->done = true;
            down.onNext(*state->newest);
            down.onCompleted();
            subscription.dispose();
        }
        return static_cast<rx::Disposable>(subscription);
    });
}

rx::Observable<std::string> TapTabLessonStage::titleObservable() {
    if (!titleObservable_) {
        titleObservable_ =
            newestOrNext(findSearchItemCandidate->findSearchItemCandidate(MixedListData::Source::root))
                .share(1, rx::SubjectLifetimeScope::forever);
    }
    return *titleObservable_;
}

rx::Driver<std::string> TapTabLessonStage::titleDriver() {
    return titleObservable().asDriver(std::string());
}

rx::Single<TutorialStageRef> TapTabLessonStage::nextStage() {
    if (!nextStage_) {
        // Local copies keep the stream from capturing this stage, which stores it.
        auto observer = itemWithTitleHighlightedObserver;
        auto create = createNextStage;
        nextStage_ =
            lessonSingle(titleObservable()
                             .take(1)
                             .flatMap([observer](const std::string& title) {
                                 return observer->observeHighlight(title, MixedListData::Source::root);
                             })
                             .take(1)
                             .map([create](const MixedListDataItemRef& item) { return create(item); }));
    }
    return *nextStage_;
}

}  // namespace velmar
