/*
 * Registers what one run of the tutorial is built from. Resolving the window controller pulls in
 * the view controller, which asks for the view model factory, which in turn asks for the stage
 * runner factory; through these come the lessons and the end stages. The lessons draw on observers
 * built over the switcher's own subjects, which this assembly resolves but does not register. The
 * end stage factory is registered twice under two names, so whoever resolves it has to say which
 * end is meant.
 */
#include "Application/Tutorial/TutorialAssembly.h"

#include "Application/Installer/InApplicationsFolderChecker.h"
#include "Application/Installer/MoveToApplicationsFolder.h"
#include "Application/Switcher/MixedList/ActionPerformedSubject.h"
#include "Application/Switcher/MixedList/DiscoverableDataSubject.h"
#include "Application/Switcher/MixedList/ItemHighlightedSubject.h"
#include "Application/Switcher/MixedList/ItemWithTitleHighlightedObserver.h"
#include "Application/Switcher/MixedList/PanelOpenObserver.h"
#include "Application/Switcher/MixedList/SwitcherOpenSubject.h"
#include "Application/Tutorial/ItemWithTitleChosenObserver.h"
#include "Application/Tutorial/ItemWithoutTitleHighlightedObserver.h"
#include "Application/Tutorial/MixedListDataCandidateFinder.h"
#include "Application/Tutorial/OnboardingPreferencesTutorialStageProvider.h"
#include "Application/Tutorial/View/TutorialWindowController.h"
#include "Support/DI/Container.h"

namespace velmar {

using di::Resolver;
using di::Scope;

namespace {

// Both ends of the tutorial share this builder and differ only in the flag: true for the end the
// lessons lead to, false for the one the abandon button brings up. The collaborators are resolved
// when the factory is asked for, not while the assembly runs.
std::shared_ptr<EndOfTutorialStageFactory> endStageFactory(Resolver& r, bool isTutorialComplete) {
    auto factory = std::make_shared<EndOfTutorialStageFactory>();
    factory->log = r.resolve<logging::Logger>();
    factory->checksIfApplicationInstalled = r.resolve<ChecksIfApplicationInstalled>();
    factory->installsApplication = r.resolve<InstallsApplication>();
    factory->startupManager = r.resolve<StartupManager>();
    factory->analyticsEventTracker = r.resolve<analytics::AnalyticsEventTracker>();
    factory->isTutorialComplete = isTutorialComplete;
    factory->getsEndOfTutorialHTML = r.resolve<DefaultEndOfTutorialHTMLGetter>();
    return factory;
}

}  // namespace

void TutorialAssembly::assemble(di::Container& container) {
    // The local copy lets the factory below capture the choices by value. Capturing the member
    // would capture `this`, and a resolve after the assembly is gone would then read a dead
    // object.
    auto model = onboardingPreferencesModel;
    container.registerService<OnboardingPreferencesModel>(
        [model](Resolver&) { return std::make_shared<OnboardingPreferencesModel>(model); });
    // The provider gets the end factory registered as complete, because the end it leads to is
    // reached by working through the lessons.
    container.registerService<OnboardingPreferencesTutorialStageProvider>([](Resolver& r) {
        return std::make_shared<OnboardingPreferencesTutorialStageProvider>(
            *r.resolve<OnboardingPreferencesModel>(), r.resolve<CommandTabFirstTutorialStageProvider>(),
            r.resolve<EndOfTutorialStageFactory>(EndOfTutorialStageFactory::completeStageFactoryName));
    });
    container.registerService<TutorialWindowController>([](Resolver& r) {
        return std::make_shared<TutorialWindowController>(r.resolve<TutorialViewController>(),
                                                          r.resolve<OnboardingWindowMover>());
    });
    container.registerService<TutorialStageRunnerFactory>([](Resolver& r) {
        // Resolved once, when the runner factory is made, and kept by the lambda below. A press
        // therefore needs no resolver: it calls create() on this same factory and gets a stage of
        // its own.
        auto abandon =
            r.resolve<EndOfTutorialStageFactory>(EndOfTutorialStageFactory::abandonStageFactoryName);
        // The struct has no constructor, so it is built with braces and handed to make_shared
        // whole. The values go in by position: first the provider, then the maker of the abandon
        // stage.
        return std::make_shared<TutorialStageRunnerFactory>(
            TutorialStageRunnerFactory{r.resolve<OnboardingPreferencesTutorialStageProvider>(),
                                       [abandon]() -> TutorialStageRef { return abandon->create(); }});
    });
    // The first type is the service, the second what implements it, and the rest are resolved for
    // it. Some of them are registered only further down, which works because nothing is resolved
    // until assemble() has returned.
    container
        .autoregister<CommandTabFirstTutorialStageProvider, CommandTabFirstTutorialStageProvider,
                      PanelOpenObserver, TapTabLessonStageFactory, ReleaseModifierKeyLessonStageFactory>();
    // The complete end factory given here serves the view model's fallback page, shown when the
    // stage stream fails. It is not the source of the end stage that follows the last lesson.
    container.registerService<TutorialViewModelFactory>([](Resolver& r) {
        return std::make_shared<TutorialViewModelFactory>(TutorialViewModelFactory{
            r.resolve<TutorialStageRunnerFactory>(),
            r.resolve<EndOfTutorialStageFactory>(EndOfTutorialStageFactory::completeStageFactoryName),
            r.resolve<analytics::AnalyticsEventTracker>()});
    });
    container.autoregister<GetsViewControllerForStage, SwitchStatementViewControllerForStageGetter,
                           OnboardingWindowMover, logging::Logger>();
    container.autoregister<TutorialViewController, TutorialViewController, TutorialViewModelFactory,
                           GetsViewControllerForStage>();
    container.autoregister<PanelOpenObserver, SubjectPanelOpenObserver, SwitcherOpenSubject>();
    container.registerService<FindSearchItemCandidate>([](Resolver& r) {
        return std::make_shared<MixedListDataCandidateFinder>(
            MixedListDataCandidateFinder::lists(r.resolve<DiscoverableDataSubject>()));
    });
    // This observer and the next one listen to the same highlight subject. A publish subject keeps
    // nothing back, so a lesson hears only the highlights that come after it has subscribed.
    container.registerService<ItemWithTitleHighlightedObserver>([](Resolver& r) {
        return std::make_shared<SubjectItemWithTitleHighlightedObserver>(
            r.resolve<ItemHighlightedSubject>()->publishSubject.asObservable());
    });
    container.registerService<ItemWithoutTitleHighlightedObserver>([](Resolver& r) {
        return std::make_shared<SubjectItemWithoutTitleHighlightedObserver>(
            r.resolve<ItemHighlightedSubject>()->publishSubject.asObservable());
    });
    container.registerService<ItemWithTitleChosenObserver>([](Resolver& r) {
        return std::make_shared<SubjectItemWithTitleChosenObserver>(
            r.resolve<ActionPerformedSubject>()->subject.asObservable());
    });
    // The window controller and the getter of the stages' view controllers both depend on the
    // mover. Container scope gives them one and the same instance.
    container.autoregister<OnboardingWindowMover>().inObjectScope(Scope::container);
    container.registerService<EndOfTutorialStageFactory>([](Resolver& r) { return endStageFactory(r, true); },
                                                         EndOfTutorialStageFactory::completeStageFactoryName);
    container.registerService<EndOfTutorialStageFactory>(
        [](Resolver& r) { return endStageFactory(r, false); },
        EndOfTutorialStageFactory::abandonStageFactoryName);
    container.autoregister<ReleaseModifierKeyLessonStageFactory, ReleaseModifierKeyLessonStageFactory,
                           ItemWithoutTitleHighlightedObserver, ItemWithTitleChosenObserver>();
    container.autoregister<TapTabLessonStageFactory, TapTabLessonStageFactory, FindSearchItemCandidate,
                           ItemWithTitleHighlightedObserver>();
    container.autoregister<DefaultEndOfTutorialHTMLGetter>();
    container.autoregister<ChecksIfApplicationInstalled, InApplicationsFolderChecker, logging::Logger>();
    container.autoregister<InstallsApplication, MoveToApplicationsFolder>();
}

}  // namespace velmar
