/*
 * Feeds one switcher with lists and keeps a highlight for each. Loading the root list, starting a
 * search and drilling down each push an inner stream into switchableObservable_; mixedListData()
 * follows the latest of them, hops to the main thread and lets pair() attach a selection stream
 * computed from movements_. That subject replays its movements, so those sent before a list
 * arrives still count, and searchTextChanged() and loadDrillDown() swap in a new one to forget the
 * old movements. Switching and drilling take the current pair once and act on its highlighted
 * item. The flags isSearching_, searchLoaded_ and useInitialAction_ carry state from one list to
 * the next.
 */
#include "Application/Switcher/MixedList/View/MixedListViewModel.h"

#include <utility>

#include "Application/Switcher/MixedList/TabMixedListDataItem.h"
#include "Application/Switcher/MixedList/WindowMixedListDataItem.h"
#include "Support/Rx/MainScheduler.h"
#include "Support/Rx/Single.h"

namespace velmar {

namespace {
using hotkey::SwitcherViewTypeName;
}  // namespace

std::string MixedListViewModel::SelectAction::description() const {
    switch (kind_) {
        case Case::select:
            return "select(index: " + std::to_string(index_) + ")";
        case Case::close:
            return "close";
        case Case::none:
            return "none";
    }
    // Reached only by a value outside the enum, since the switch returns for every enumerator.
    return "";
}

// A pure function, so pair() can fold it over replayed movements and get the same highlight each
// time. A select it returns lies within 0 to n - 1 as long as p did, and the callers that index
// the list with it rely on that.
MixedListViewModel::SelectAction MixedListViewModel::move(SelectAction p, Direction m, int n) {
    // Close is final: no later movement reopens a closed list, which keeps a second switch request
    // from finding an item.
    if (p.kind() == SelectAction::Case::close) {
        return SelectAction::close();
    }
    // Tested before the direction, so in an empty list even a close movement gives none.
    if (n <= 0) {
        return SelectAction::none();
    }
    switch (m.kind()) {
        case Direction::Case::moveTo:
            // An index outside the list clears the highlight instead of clamping: with n = 3,
            // moveTo(3) and moveTo(-1) both give none, and moveTo(2) gives select(2).
            return m.index() >= 0 && m.index() < n ? SelectAction::select(m.index()) : SelectAction::none();
        case Direction::Case::close:
            return SelectAction::close();
        case Direction::Case::up:
            // Without a highlight there is no position to step from, so up and down leave none as
            // it is; a valid moveTo is the way back to a selected row.
            if (p.kind() == SelectAction::Case::none) {
                return p;
            }
            // Wraps at the top: with n = 5, row 0 goes to row 4 and row 3 goes to row 2. The index
            // has a value here because close and none have already returned.
            return SelectAction::select(*p.index() == 0 ? n - 1 : *p.index() - 1);
        case Direction::Case::down:
            if (p.kind() == SelectAction::Case::none) {
                return p;
            }
            // Wraps at the bottom: with n = 5, row 4 goes to row 0. With n = 1, row 0 stays on row
            // 0.
            return SelectAction::select(*p.index() >= n - 1 ? 0 : *p.index() + 1);
    }
    return p;
}

MixedListViewModel::SelectAction MixedListViewModel::initialSelection(int n,
                                                                      const SwitcherType& switcherType,
                                                                      InitialAction initialAction,
                                                                      bool useInitialAction) {
    // An empty list has no row to highlight; a panel gets none, while the other switcher types
    // start out closed.
    if (n <= 0) {
        return switcherType.isPanel() ? SelectAction::none() : SelectAction::close();
    }
    // Once a search or a drill-down has cleared useInitialAction, lists start at the top whatever
    // the initial action was.
    if (!useInitialAction || initialAction == InitialAction::none) {
        return SelectAction::select(0);
    }
    if (initialAction == InitialAction::previousWindow) {
        return SelectAction::select(n - 1);
    }
    // The remaining case starts on the second row, or on row 0 when the list has just one: n = 5
    // gives 1, n = 1 gives 0.
    return SelectAction::select(n == 1 ? 0 : 1);
}

// Only stores its arguments and loads nothing. The shared stream cannot be built here because
// weak_from_this() is still empty during construction, so mixedListData() builds it on first use.
MixedListViewModel::MixedListViewModel(bool showsSearch,
                                       ItemTypes rootTypes,
                                       ItemFilters rootFilters,
                                       ItemTypes searchTypes,
                                       ItemFilters searchFilters,
                                       ItemTypes drillDownTypes,
                                       ItemFilters drillDownFilters,
                                       std::shared_ptr<FilteredMixedListDataItemsRetriever> filteredItemsRetriever,
                                       std::shared_ptr<SwitchableEntitySearcher> searcher,
                                       std::shared_ptr<SwitchableEntitySearcher> drilledDownSearcher,
                                       std::shared_ptr<const MixedListDataItemShower> mixedListDataItemShower,
                                       SwitcherType switcherType,
                                       InitialAction initialAction,
                                       std::shared_ptr<DiscoverableDataSubject> discoverableDataSubject,
                                       std::shared_ptr<ActionPerformedSubject> actionPerformedSubject,
                                       std::shared_ptr<logging::Logger> log,
                                       std::shared_ptr<const LoggingBenchmarker> loggingBenchmarker,
                                       PreviewViewEnabledConfiguration previewViewEnabledConfiguration,
                                       std::shared_ptr<const GetsInitialViewType> getsInitialViewType)
    : showsSearch_(showsSearch),
      rootTypes_(std::move(rootTypes)),
      rootFilters_(std::move(rootFilters)),
      searchTypes_(std::move(searchTypes)),
      searchFilters_(std::move(searchFilters)),
      drillDownTypes_(std::move(drillDownTypes)),
      drillDownFilters_(std::move(drillDownFilters)),
      filteredItemsRetriever_(std::move(filteredItemsRetriever)),
      searcher_(std::move(searcher)),
      drilledDownSearcher_(std::move(drilledDownSearcher)),
      mixedListDataItemShower_(std::move(mixedListDataItemShower)),
      switcherType_(switcherType),
      initialAction_(initialAction),
      discoverableDataSubject_(std::move(discoverableDataSubject)),
      actionPerformedSubject_(std::move(actionPerformedSubject)),
      log_(std::move(log)),
      loggingBenchmarker_(std::move(loggingBenchmarker)),
      previewViewEnabledConfiguration_(std::move(previewViewEnabledConfiguration)),
      getsInitialViewType_(std::move(getsInitialViewType)) {}

MixedListViewModel::~MixedListViewModel() {
    discoverableDataSubject_->setSubject(DiscoverableDataSubject::makeSubject());
}

void MixedListViewModel::viewLoaded() {
    const auto benchmark = loggingBenchmarker_->startBenchmark();
    // switchTo() hands this time to the item shower; a switch made before viewLoaded() passes an
    // empty one.
    openTime_ = dispatch::now();
    // Computed now and captured by value, so a later subscriber gets the setting as it was at
    // opening and the mapping does not need the model to be alive.
    const bool showPreviewView = isPreviewViewEnabled(getsInitialViewType_->initialViewType());
    auto single = filteredItemsRetriever_->retrieveSingle(searchTypes_, searchFilters_)
                      .map([showPreviewView](const MixedListDataItems& items) {
                          return MixedListData{items, MixedListData::Source::search, showPreviewView};
                      });
    discoverableDataSubject_->subject().onNext(single);
    benchmark.record("viewLoaded() published to onNewDiscoverableData");
}

void MixedListViewModel::setRootData() {
    // Reloading respects the level: an emptied search field in a drilled list brings back that
    // application's items, not the root list.
    if (!level_.isRoot()) {
        setDrilledDownData();
        return;
    }
    const auto benchmark = loggingBenchmarker_->startBenchmark();
    auto items = filteredItemsRetriever_->retrieve(rootTypes_, rootFilters_);
    const bool showPreviewView = isPreviewViewEnabled(getsInitialViewType_->initialViewType());
    benchmark.record("setRootData(): Time to load root data");
    MixedListData data{std::move(items), MixedListData::Source::root, showPreviewView};
    // The root subject replays its last list, so it is filled before the switch below and the new
    // subscription finds the data. If the root stream is already the current one, the list arrives
    // twice: once through this line and once through the replay after the switch.
    rootDataObservable_.onNext(data);
    switchableObservable_.onNext(rootDataObservable_.asObservable());
    // Wraps the list already loaded, so its subscribers cause no second retrieval. The move makes
    // this the last use of data.
    discoverableDataSubject_->subject().onNext(rx::Single<MixedListData>::just(std::move(data)));
    benchmark.record("setRootData(): End");
}

void MixedListViewModel::searchTextChanged(const std::string& text) {
    // Lists already paired keep the old subject, so new movements no longer reach them. The next
    // list starts from its first highlight plus the movements sent after this text.
    movements_ = Movements::createUnbounded();
    if (text.empty()) {
        // Cleared so that the next text opens a new result stream; the switch to the root list
        // drops the one in use.
        isSearching_ = false;
        setRootData();
        return;
    }
    if (level_.isRoot()) {
        search(searcher_, text, isPreviewViewEnabled(SwitcherViewTypeName::search));
    } else {
        search(drilledDownSearcher_, text, isPreviewViewEnabled(SwitcherViewTypeName::drillDown));
    }
}

void MixedListViewModel::search(const std::shared_ptr<SwitchableEntitySearcher>& searcher,
                                const std::string& text,
                                bool showPreviewView) {
    // Set before results arrive, because pair() reads the flag when it receives a list. It is
    // never set back to true, so the root list shown after a search also starts at row 0.
    useInitialAction_ = false;
    // Loading happens once for a run of texts; drillUp() resets the flag so that the next search
    // loads again.
    if (!searchLoaded_) {
        searcher->searcher->loadData();
        searchLoaded_ = true;
    }
    // One result stream serves the whole run: typing "a" and then "ab" switches once and sends two
    // queries. The lambda holds the searcher, which it needs to turn results into items.
    if (!isSearching_) {
        auto results = searcher->searcher->results().map([searcher, showPreviewView](const SearchResults& results) {
            return MixedListData{searcher->mixedListDataItems(results), MixedListData::Source::search,
                                 showPreviewView};
        });
        switchableObservable_.onNext(results);
        isSearching_ = true;
    }
    // Comes after the switch, so that a subscribed view is already listening when the results of
    // this text are delivered.
    searcher->searcher->search(text);
}

void MixedListViewModel::send(Direction direction) {
    movements_.onNext(direction);
}

// Runs once for each list that arrives and fixes its size, its first highlight and the movements
// subject of that moment. A panel list of 5 with two downs waiting delivers select(0), select(1),
// select(2).
MixedListViewModel::ListAndSelection MixedListViewModel::pair(const MixedListData& data) {
    const int n = static_cast<int>(data.data.size());
    const SelectAction initial = initialSelection(n, switcherType_, initialAction_, useInitialAction_);
    auto selection = movements_.asObservable()
                         .scan(initial, [n](SelectAction p, const Direction& m) { return move(p, m, n); })
                         .startWith(initial)
                         .share(1, rx::SubjectLifetimeScope::forever);
    return ListAndSelection{data, std::move(selection)};
}

rx::Observable<MixedListViewModel::ListAndSelection> MixedListViewModel::mixedListData() {
    // Built once and shared, so that all subscribers get the same pairs and thus the same
    // selection streams. The lambda holds the model weakly because the model itself stores this
    // stream.
    if (!mixedListData_) {
        std::weak_ptr<MixedListViewModel> weak = weak_from_this();
        mixedListData_ = switchableObservable_.asObservable()
                             .switchLatest()
                             .observeOn(rx::MainScheduler::instance())
                             .map([weak](const MixedListData& data) {
                                 if (auto self = weak.lock()) {
                                     return self->pair(data);
                                 }
                                 return ListAndSelection{data, rx::Observable<SelectAction>::just(SelectAction::none())};
                             })
                             .share(1, rx::SubjectLifetimeScope::forever);
    }
    return *mixedListData_;
}

void MixedListViewModel::switchTo(const MixedListDataItemRef& item, OpenItemAnalyticsEvent::Control withControl) {
    // Closing first means the highlight already reads close while the item is being shown, and a
    // repeated switchToSelected() is rejected. The announcement goes last, after show() has
    // returned.
    send(Direction::close());
    mixedListDataItemShower_->show(item, switcherType_, isSearching_, openTime_, withControl);
    actionPerformedSubject_->subject.onNext(ActionPerformedSubject::Action{item, ActionPerformedSubject::Action::Type::switch_});
}

void MixedListViewModel::switchToItem(int index, OpenItemAnalyticsEvent::Control withControl) {
    // Replacing the bag disposes a request still waiting for its first list, so only the latest
    // one runs. switchToSelected() uses the same bag and cancels in the same way.
    switchDisposeBag_.emplace();
    std::weak_ptr<MixedListViewModel> weak = weak_from_this();
    mixedListData()
        .take(1)
        .subscribe([weak, index, withControl](const ListAndSelection& pair) {
            auto self = weak.lock();
            if (!self) {
                return;
            }
            const int n = static_cast<int>(pair.data.data.size());
            // The index comes from the caller and may not fit the list now shown, for example 5 in
            // a list of 5, so it is checked before anything closes.
            if (index < 0 || index >= n) {
                self->log_->warning(
                    [&] {
                        return "Attempted to select item at index " + std::to_string(index) + ", but data has size " +
                               std::to_string(n);
                    },
                    "switchToItem(index:withControl:)");
                return;
            }
            self->switchTo(pair.data.data[static_cast<std::size_t>(index)], withControl);
        })
        .disposed(*switchDisposeBag_);
}

// The current selection of a list: its stream delivers the first highlight and then replays the
// movements made since, all at once on subscription, so the last value delivered then is the
// current one (taking the first value would miss the movements of a list nobody followed yet).
MixedListViewModel::SelectAction MixedListViewModel::currentSelection(const ListAndSelection& pair) {
    SelectAction current = SelectAction::none();
    // The callback writes to a local by reference, so the subscription is disposed before the
    // function returns.
    pair.selectAction.subscribe([&current](const SelectAction& selection) { current = selection; }).dispose();
    return current;
}

void MixedListViewModel::switchToSelected(OpenItemAnalyticsEvent::Control withControl) {
    switchDisposeBag_.emplace();
    std::weak_ptr<MixedListViewModel> weak = weak_from_this();
    // Held separately so that the warning below can still be logged when the model is gone.
    auto log = log_;
    mixedListData()
        .take(1)
        .subscribe([weak, log, withControl](const ListAndSelection& pair) {
            const SelectAction selection = currentSelection(pair);
            // Both none and close end here, and a select needs no further range check because
            // move() and initialSelection() keep it within the list.
            if (selection.kind() != SelectAction::Case::select) {
                log->error([&] { return "Attempted to select " + selection.description(); },
                           "switchToSelected(withControl:)");
                return;
            }
            auto self = weak.lock();
            if (!self) {
                log->warning("Attempting to switch to item but MixedListViewModel is nil",
                             "switchToSelected(withControl:)");
                return;
            }
            const auto& item = pair.data.data[static_cast<std::size_t>(*selection.index())];
            log->debug([&] { return "Switching to " + item->title() + " control=" + std::string(caseName(withControl)); },
                       "switchToSelected(withControl:)");
            self->switchTo(item, withControl);
        })
        .disposed(*switchDisposeBag_);
}

void MixedListViewModel::drillDown() {
    std::weak_ptr<MixedListViewModel> weak = weak_from_this();
    auto log = log_;
    // A bag of its own, so drilling down and switching do not cancel each other's pending request.
    drillDownDisposeBag_ = std::make_shared<rx::DisposeBag>();
    mixedListData()
        .take(1)
        .subscribe([weak, log](const ListAndSelection& pair) {
            const SelectAction selection = currentSelection(pair);
            if (selection.kind() != SelectAction::Case::select) {
                log->error([&] { return "Attempted to drill down with select action: " + selection.description(); },
                           "drillDown()");
                return;
            }
            if (auto self = weak.lock()) {
                self->loadDrillDown(pair.data.data[static_cast<std::size_t>(*selection.index())]);
            }
        })
        .disposed(*drillDownDisposeBag_);
}

ItemFilters MixedListViewModel::drillDownFilters(const Process& process) const {
    // Works on a copy, so the process filter of one drill-down does not stay in the configured
    // filters.
    ItemFilters filters = drillDownFilters_;
    filters.insert(ItemFilter::applicationWithPid(process.pid));
    return filters;
}

void MixedListViewModel::loadDrillDown(const MixedListDataItemRef& item) {
    ProcessRef process;
    if (const auto* windowItem = dynamic_cast<const WindowMixedListDataItem*>(item.get())) {
        process = windowItem->process;
    } else if (const auto* tabItem = dynamic_cast<const TabMixedListDataItem*>(item.get())) {
        process = tabItem->process;
    }
    // Leaves before any state changes: an item that is neither window nor tab, or has no process,
    // keeps the present list and level.
    if (!process) {
        return;
    }
    // Without a new subject, the steps that led to this item would replay on the drilled list: one
    // down at the root would start it on row 1 instead of row 0.
    movements_ = Movements::createUnbounded();
    // Set before the text field is cleared, so that an empty text sent in response reloads the
    // drilled list and not the root.
    level_ = Level::drilledDown(process);
    levelSubject_.onNext(level_);
    useInitialAction_ = false;
    auto items = filteredItemsRetriever_->retrieve(drillDownTypes_, drillDownFilters(*process));
    const bool showPreviewView = isPreviewViewEnabled(SwitcherViewTypeName::drillDown);
    switchableObservable_.onNext(
        rx::Observable<MixedListData>::just(MixedListData{items, MixedListData::Source::drillDown, showPreviewView}));
    searcher_->searcher->loadData(std::vector<std::shared_ptr<const Searchable>>(items.begin(), items.end()));
    searchLoaded_ = true;
    clearTextFieldSubject_.onNext(rx::Unit());
    // Ends any search begun at the previous level, so the next text opens a new result stream
    // instead of only sending a query.
    isSearching_ = false;
}

void MixedListViewModel::setDrilledDownData() {
    useInitialAction_ = false;
    // Needs a drilled level, since process() is null at the root; setRootData() checks this before
    // calling.
    auto items = filteredItemsRetriever_->retrieve(drillDownTypes_, drillDownFilters(*level_.process()));
    const bool showPreviewView = isPreviewViewEnabled(SwitcherViewTypeName::drillDown);
    switchableObservable_.onNext(rx::Observable<MixedListData>::just(
        MixedListData{std::move(items), MixedListData::Source::drillDown, showPreviewView}));
}

void MixedListViewModel::drillUp(const std::string& searchText) {
    // A deletion that still had text to remove is ordinary editing and leaves the level alone.
    if (!searchText.empty() || level_.isRoot()) {
        return;
    }
    // Must precede setRootData(), which would otherwise reload the drilled list.
    level_ = Level::root();
    levelSubject_.onNext(level_);
    // Makes the next search load the searcher again, replacing the drilled items given to it by
    // loadDrillDown().
    searchLoaded_ = false;
    setRootData();
}

}  // namespace velmar
