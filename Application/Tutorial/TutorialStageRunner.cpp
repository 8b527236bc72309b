/*
 * Unfolds the first stage into a stream by asking each lesson in turn for its next stage, and
 * mixes in the stages made for abandon presses. Both sources feed one observer, and a press cuts
 * the unfolding off before its own stage goes out.
 */
#include "Application/Tutorial/TutorialStageRunner.h"

#include "Support/Rx/CompositeDisposable.h"
#include "Support/Rx/SerialDisposable.h"

namespace velmar {

using Stages = rx::Observable<TutorialStageRef>;

rx::Observable<TutorialStageRef> expand(
    const rx::Single<TutorialStageRef>& single,
    std::function<std::optional<rx::Single<TutorialStageRef>>(const TutorialStageRef&)> expandFunc) {
    return single.flatMapObservable([expandFunc](const TutorialStageRef& stage) {
        auto next = expandFunc(stage);
        auto head = Stages::just(stage);
        if (!next) {
            return head;
        }
        // Deferred, so the next single is expanded only after the head has been delivered, and the
        // recursion grows by one stage at a time.
        return head.concat(Stages::deferred([next = *next, expandFunc] { return expand(next, expandFunc); }));
    });
}

rx::Observable<TutorialStageRef> TutorialStageRunner::run(const rx::Observable<rx::Unit>& abandon) const {
    auto lessons = expand(rx::Single<TutorialStageRef>::just(initialStage),
                          [](const TutorialStageRef& stage) -> std::optional<rx::Single<TutorialStageRef>> {
                              if (auto lesson = std::dynamic_pointer_cast<TutorialStage>(stage)) {
                                  return lesson->nextStage();
                              }
                              return std::nullopt;
                          });
    auto makeAbandonStage = abandonStageFactory;
    return Stages::create([lessons, abandon, makeAbandonStage](const rx::Observer<TutorialStageRef>& down) {
               // The press handler needs the chain before the lessons are subscribed, hence a
               // holder filled in below. If a press came first, set() would dispose the lessons at
               // once.
               rx::SerialDisposable chain;
               auto presses = abandon.subscribe(
                   [down, chain, makeAbandonStage](const rx::Unit&) {
                       // The user left the tutorial: its lessons are watched no more.
                       chain.dispose();
                       down.onNext(makeAbandonStage());
                   },
                   [down](const rx::Error& error) { down.onError(error); });
               // Completion is not passed on, so presses still get through after the last stage.
               chain.set(lessons.subscribe([down](const TutorialStageRef& stage) { down.onNext(stage); },
                                           [down](const rx::Error& error) { down.onError(error); }));
               return rx::Disposables::create(presses, chain);
           })
        .share();
}

}  // namespace velmar
