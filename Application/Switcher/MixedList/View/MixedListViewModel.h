#pragma once

#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "Application/Model/Process.h"
#include "Application/Search/SwitchableEntitySearcher.h"
#include "Application/Switcher/MixedList/ActionPerformedSubject.h"
#include "Application/Switcher/MixedList/Analytics/OpenItemAnalyticsEvent.h"
#include "Application/Switcher/MixedList/DiscoverableDataSubject.h"
#include "Application/Switcher/MixedList/DiscoversIfSearching.h"
#include "Application/Switcher/MixedList/FilteredMixedListDataItemsRetriever.h"
#include "Application/Switcher/MixedList/GetsInitialViewType.h"
#include "Application/Switcher/MixedList/InitialAction.h"
#include "Application/Switcher/MixedList/ItemFilter.h"
#include "Application/Switcher/MixedList/ItemType.h"
#include "Application/Switcher/MixedList/MixedListData.h"
#include "Application/Switcher/MixedList/MixedListDataItemShower.h"
#include "Application/Switcher/MixedList/PreviewViewEnabledConfiguration.h"
#include "Application/Switcher/MixedList/SwitcherType.h"
#include "Application/Util/LoggingBenchmarker.h"
#include "Support/Logging/Logger.h"
#include "Support/Rx/DisposeBag.h"
#include "Support/Rx/Observable.h"
#include "Support/Rx/PublishSubject.h"
#include "Support/Rx/ReplaySubject.h"
#include "Support/Rx/Unit.h"

namespace velmar {

// The model behind one opened switcher: loads the list it shows (root, search results or a
// drilled-down list), hands typed text to the searcher, turns movements into the highlighted item
// of each list, and switches to the chosen item through the item shower.
//
// Threads: every call and every movement comes on the main thread (the views call it there, and
// the hotkey side brings its presses and the modifier release there first). Lists reach the
// subscribers of `mixedListData()` on the main thread; selections are computed on the thread that
// sends the movement. Make it with std::make_shared: its streams hold it weakly.
class MixedListViewModel final : public DiscoversIfSearching,
                                 public std::enable_shared_from_this<MixedListViewModel> {
public:
    // The highlight of one list.
    class SelectAction {
    public:
        enum class Case { select, close, none };

        static SelectAction select(int index) { return SelectAction(Case::select, index); }
        static SelectAction close() { return SelectAction(Case::close, 0); }
        static SelectAction none() { return SelectAction(Case::none, 0); }

        Case kind() const { return kind_; }
        // The highlighted position, for `select`.
        std::optional<int> index() const {
            return kind_ == Case::select ? std::optional<int>(index_) : std::nullopt;
        }
        bool operator==(const SelectAction&) const = default;
        // "select(index: 2)", "close", "none".
        std::string description() const;

    private:
        SelectAction(Case kind, int index) : kind_(kind), index_(index) {}
        Case kind_;
        int index_;
    };

    // One movement of the highlight.
    class Direction {
    public:
        enum class Case { moveTo, up, down, close };

        static Direction moveTo(int index) { return Direction(Case::moveTo, index); }
        static Direction up() { return Direction(Case::up, 0); }
        static Direction down() { return Direction(Case::down, 0); }
        static Direction close() { return Direction(Case::close, 0); }

        Case kind() const { return kind_; }
        int index() const { return index_; }
        bool operator==(const Direction&) const = default;

    private:
        Direction(Case kind, int index) : kind_(kind), index_(index) {}
        Case kind_;
        int index_;
    };

    // The list's level: narrowed to one application's process, or the root.
    class Level {
    public:
        static Level root() { return Level(nullptr); }
        static Level drilledDown(ProcessRef process) { return Level(std::move(process)); }

        bool isRoot() const { return process_ == nullptr; }
        // The drilled process; null at the root.
        const Process* process() const { return process_.get(); }

    private:
        explicit Level(ProcessRef process) : process_(std::move(process)) {}
        ProcessRef process_;
    };

    // One list and the selection stream that belongs to it alone.
    struct ListAndSelection {
        MixedListData data;
        rx::Observable<SelectAction> selectAction;
    };

    // The movement rule: the selection that movement `m` makes of `p` in a list of `n` items.
    static SelectAction move(SelectAction p, Direction m, int n);
    // The first highlight of a list of `n` items.
    static SelectAction initialSelection(int n,
                                         const SwitcherType& switcherType,
                                         InitialAction initialAction,
                                         bool useInitialAction);

    MixedListViewModel(bool showsSearch,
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
                       std::shared_ptr<const GetsInitialViewType> getsInitialViewType);
    // Empties the discoverable-data subject first, so a closed switcher's data is not replayed.
    ~MixedListViewModel() override;

    MixedListViewModel(const MixedListViewModel&) = delete;
    MixedListViewModel& operator=(const MixedListViewModel&) = delete;

    // ---- Inputs from the view

    // Called once, after the view has bound itself: stamps the opening time and publishes the
    // searchable data (retrieved only when someone subscribes).
    void viewLoaded();
    // (Re)loads the list of the current level.
    void setRootData();
    // Every value of the search field, the current one first; the empty text loads the root list.
    void searchTextChanged(const std::string& text);
    // Sends a movement into the current movements.
    void send(Direction direction);
    void switchToItem(int index, OpenItemAnalyticsEvent::Control withControl);
    void switchToSelected(OpenItemAnalyticsEvent::Control withControl);
    void switchTo(const MixedListDataItemRef& item, OpenItemAnalyticsEvent::Control withControl);
    // Narrows the list to the highlighted item's application.
    void drillDown();
    // Back to the root list, when the text (before the deletion) is empty and the list is drilled.
    void drillUp(const std::string& searchText);

    // ---- Outputs

    bool showsSearch() const { return showsSearch_; }
    // Each list with its selection stream; lists arrive on the main thread; a late subscriber gets
    // the latest pair at once.
    rx::Observable<ListAndSelection> mixedListData();
    rx::Observable<rx::Unit> clearTextField() const { return clearTextFieldSubject_.asObservable(); }
    rx::Observable<Level> levelObservable() const { return levelSubject_.asObservable(); }

    // DiscoversIfSearching.
    bool isSearching() const override { return isSearching_; }

    // ---- State, for the window controller, the tests and the benchmarks

    const SwitcherType& switcherType() const { return switcherType_; }
    InitialAction initialAction() const { return initialAction_; }
    std::optional<dispatch::TimePoint> openTime() const { return openTime_; }
    const Level& level() const { return level_; }
    bool searchLoaded() const { return searchLoaded_; }
    bool useInitialAction() const { return useInitialAction_; }
    const ItemTypes& rootTypes() const { return rootTypes_; }
    const ItemFilters& rootFilters() const { return rootFilters_; }
    const ItemTypes& searchTypes() const { return searchTypes_; }
    const ItemFilters& searchFilters() const { return searchFilters_; }
    const ItemTypes& drillDownTypes() const { return drillDownTypes_; }
    const ItemFilters& drillDownFilters() const { return drillDownFilters_; }
    const PreviewViewEnabledConfiguration& previewViewEnabledConfiguration() const {
        return previewViewEnabledConfiguration_;
    }
    const std::shared_ptr<SwitchableEntitySearcher>& searcher() const { return searcher_; }
    const std::shared_ptr<SwitchableEntitySearcher>& drilledDownSearcher() const { return drilledDownSearcher_; }

private:
    using Movements = rx::ReplaySubject<Direction>;
    using Switchable = rx::Observable<MixedListData>;

    void search(const std::shared_ptr<SwitchableEntitySearcher>& searcher,
                const std::string& text,
                bool showPreviewView);
    void loadDrillDown(const MixedListDataItemRef& item);
    void setDrilledDownData();
    ItemFilters drillDownFilters(const Process& process) const;
    bool isPreviewViewEnabled(hotkey::SwitcherViewTypeName viewType) const {
        return previewViewEnabledConfiguration_.isPreviewViewEnabled(viewType);
    }
    ListAndSelection pair(const MixedListData& data);
    static SelectAction currentSelection(const ListAndSelection& pair);

    const bool showsSearch_;
    const ItemTypes rootTypes_;
    const ItemFilters rootFilters_;
    const ItemTypes searchTypes_;
    const ItemFilters searchFilters_;
    const ItemTypes drillDownTypes_;
    const ItemFilters drillDownFilters_;
    const std::shared_ptr<FilteredMixedListDataItemsRetriever> filteredItemsRetriever_;
    const std::shared_ptr<SwitchableEntitySearcher> searcher_;
    const std::shared_ptr<SwitchableEntitySearcher> drilledDownSearcher_;
    const std::shared_ptr<const MixedListDataItemShower> mixedListDataItemShower_;
    const SwitcherType switcherType_;
    const InitialAction initialAction_;
    const std::shared_ptr<DiscoverableDataSubject> discoverableDataSubject_;
    const std::shared_ptr<ActionPerformedSubject> actionPerformedSubject_;
    const std::shared_ptr<logging::Logger> log_;
    const std::shared_ptr<const LoggingBenchmarker> loggingBenchmarker_;
    const PreviewViewEnabledConfiguration previewViewEnabledConfiguration_;
    const std::shared_ptr<const GetsInitialViewType> getsInitialViewType_;

    rx::ReplaySubject<MixedListData> rootDataObservable_ = rx::ReplaySubject<MixedListData>::create(1);
    rx::ReplaySubject<Switchable> switchableObservable_ = rx::ReplaySubject<Switchable>::create(1);
    Movements movements_ = Movements::createUnbounded();
    std::optional<dispatch::TimePoint> openTime_;
    Level level_ = Level::root();
    rx::ReplaySubject<Level> levelSubject_ = rx::ReplaySubject<Level>::create(1);
    rx::PublishSubject<rx::Unit> clearTextFieldSubject_;
    bool isSearching_ = false;
    bool searchLoaded_ = false;
    std::optional<rx::Observable<ListAndSelection>> mixedListData_;
    bool useInitialAction_ = true;
    std::optional<rx::DisposeBag> switchDisposeBag_;
    std::shared_ptr<rx::DisposeBag> drillDownDisposeBag_;
};

}  // namespace velmar
