#include "Application/Model/WindowDataStore.h"

#include <gtest/gtest.h>

#include "Application/Model/WindowBuilder.h"
#include "Application/Model/WindowDataStoreLatestWindowRetriever.h"
#include "Application/Testing/RecordBuilders.h"
#include "Application/Testing/RecordingSortedWindowDataStore.h"
#include "Support/Dispatch/Deterministic.h"
#include "Support/Logging/Testing/RecordingLogger.h"

namespace velmar {
namespace {

using testing::makeProcess;
using testing::makeWindow;
using Calls = std::vector<std::string>;

class WindowDataStoreTest : public ::testing::Test {
protected:
    std::vector<std::string> titles(Pid pid) {
        std::vector<std::string> result;
        if (auto process = store->process(pid)) {
            for (const Window& window : process->windows) {
                result.push_back(std::to_string(window.windowID) + ":" + window.title);
            }
        }
        return result;
    }
    std::optional<Window> removeWindow(WindowID windowID, Pid pid) {
        return store->queue()->sync([&] { return store->removeWindow(windowID, pid); }, true);
    }
    void removeProcess(Pid pid) {
        store->queue()->async([this, pid] { store->removeProcess(pid); }, true);
    }

    dispatch::DeterministicScope deterministic;
    std::shared_ptr<testing::RecordingSortedWindowDataStore> sorted =
        std::make_shared<testing::RecordingSortedWindowDataStore>();
    std::shared_ptr<logging::RecordingLogger> log = std::make_shared<logging::RecordingLogger>();
    std::shared_ptr<WindowDataStore> store =
        std::make_shared<WindowDataStore>(std::vector<std::shared_ptr<SortedWindowDataStore>>{sorted}, log);
};

TEST_F(WindowDataStoreTest, FirstWindowStoresTheDefaultProcessThenAppendsAndLaterDefaultsAreIgnored) {
    store->add(makeWindow(10, 1, "A"), 10, makeProcess(10, "Default"));
    store->add(makeWindow(10, 2, "B"), 10, makeProcess(10, "Ignored"));
    dispatch::runUntilIdle();

    EXPECT_EQ(sorted->calls(),
              (Calls{"add(process:10)", "add(window:1,toProcess:10,windows:[1],hasHadWindow:1)",
                     "add(window:2,toProcess:10,windows:[1,2],hasHadWindow:1)"}));
    EXPECT_EQ(titles(10), (Calls{"1:A", "2:B"}));
    EXPECT_EQ(store->process(10)->name, "Default");
}

// Every add hands the sorted stores a new application record; those records must share the windows
// rather than each hold a copy of the application's list (which grew with the square of its windows).
TEST_F(WindowDataStoreTest, RecordsHandedOnShareTheirWindowsAndEachKeepsItsOwnPrefix) {
    for (WindowID id = 1; id <= 40; ++id) {
        store->add(makeWindow(10, id, "W" + std::to_string(id)), 10, makeProcess(10));
    }
    dispatch::runUntilIdle();

    const auto added = sorted->addedWindows();
    ASSERT_EQ(added.size(), 40u);
    for (std::size_t index = 0; index < added.size(); ++index) {
        const auto& [window, process] = added[index];
        ASSERT_EQ(process->windows.size(), index + 1) << "the record that came with window " << index + 1;
        // The window handed on is the very record the application's list holds.
        EXPECT_EQ(process->windows.ref(index), window);
        EXPECT_EQ(window->windowID, index + 1);
        if (index > 0) {
            const ProcessRef& previous = added[index - 1].second;
            EXPECT_TRUE(process->windows.sharesStorageWith(previous->windows)) << "window " << index + 1;
            EXPECT_EQ(process->windows.ref(0), previous->windows.ref(0));
        }
    }
    // A title change and a removal give the store a new list; the records handed on before keep theirs.
    store->updateTitle(makeWindow(10, 3, "W3"), makeWindow(10, 3, "Renamed"));
    dispatch::runUntilIdle();
    EXPECT_EQ(removeWindow(5, 10)->title, "W5");
    EXPECT_EQ(store->process(10)->windows.size(), 39u);
    EXPECT_EQ(store->process(10)->windows[2].title, "Renamed");
    EXPECT_EQ(added.back().second->windows.size(), 40u);
    EXPECT_EQ(added.back().second->windows[2].title, "W3");
    EXPECT_EQ(added.back().second->windows[4].title, "W5");
}

// The store finds a held window by its element; what it finds must follow every change.
TEST_F(WindowDataStoreTest, AWindowIsKnownByItsElementFromItsAddToItsRemoval) {
    store->add(makeWindow(10, 1, "A"), 10, makeProcess(10));
    store->updateTitle(makeWindow(10, 1, "A"), makeWindow(10, 1, "B"));
    dispatch::runUntilIdle();
    sorted->clear();

    // The retitled record is the held one: the same title again changes nothing.
    store->add(makeWindow(10, 1, "B"), 10, makeProcess(10));
    dispatch::runUntilIdle();
    EXPECT_TRUE(sorted->calls().empty());

    // Once removed, the window is added again when it comes back, also after its application went.
    ASSERT_TRUE(removeWindow(1, 10).has_value());
    store->add(makeWindow(10, 1, "C"), 10, makeProcess(10));
    dispatch::runUntilIdle();
    removeProcess(10);
    store->add(makeWindow(10, 1, "D"), 10, makeProcess(10));
    dispatch::runUntilIdle();
    EXPECT_EQ(sorted->calls(),
              (Calls{"remove(windowID:1,pid:10)", "add(window:1,toProcess:10,windows:[1],hasHadWindow:1)",
                     "remove(processWithPid:10)", "add(process:10)",
                     "add(window:1,toProcess:10,windows:[1],hasHadWindow:1)"}));
    EXPECT_EQ(titles(10), (Calls{"1:D"}));
}

// A record handed in whole may hold two windows with one element: a title change replaces both.
TEST_F(WindowDataStoreTest, ATitleChangeReplacesEveryWindowWithTheElement) {
    Window first = makeWindow(10, 1, "A");
    Window twin = first;
    twin.windowID = 2;
    store->add(makeProcess(10, "App", {first, twin, makeWindow(10, 3, "C")}));
    Window renamed = first;
    renamed.title = "B";
    store->updateTitle(first, renamed);
    dispatch::runUntilIdle();
    EXPECT_EQ(titles(10), (Calls{"1:B", "1:B", "3:C"}));
}

TEST_F(WindowDataStoreTest, AWindowWhoseElementIsHeldOnlyPassesOnANewNonEmptyTitle) {
    struct Case {
        std::string title;
        Calls expectedCalls;
        std::string storedTitle;
    };
    const std::vector<Case> cases = {
        {"A", {}, "A"},
        {"", {}, "A"},
        {"A (2)", {"update(window:1,with:1:A (2))"}, "A (2)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("title \"" + c.title + "\"");
        sorted->clear();
        auto fresh = std::make_shared<WindowDataStore>(
            std::vector<std::shared_ptr<SortedWindowDataStore>>{sorted}, log);
        Window stored = makeWindow(10, 1, "A");
        stored.windowInfo = WindowInfo{{"kCGWindowLayer", platform::Value(0)}};
        fresh->add(stored, 10, makeProcess(10));
        fresh->add(makeWindow(10, 2, "B"), 10, makeProcess(10));
        dispatch::runUntilIdle();
        sorted->clear();

        // Same element (same window of the same application), found again with another title.
        fresh->add(makeWindow(10, 1, c.title), 10, makeProcess(10));
        dispatch::runUntilIdle();
        EXPECT_EQ(sorted->calls(), c.expectedCalls);
        auto process = fresh->process(10);
        ASSERT_EQ(process->windows.size(), 2u);
        EXPECT_EQ(process->windows[0].title, c.storedTitle);
        EXPECT_TRUE(process->windows[0].windowInfo.has_value()) << "the stored record keeps its other fields";
        EXPECT_EQ(process->windows[1].title, "B");
    }
}

// A new icon replaces the held record (its windows shared, not copied) and is passed on once; the
// same icon again, or one for an application the store does not hold, tells nobody.
TEST_F(WindowDataStoreTest, ANewIconReplacesTheRecordAndIsPassedOnOnlyWhenItDiffers) {
    store->add(makeWindow(10, 1, "A"), 10, makeProcess(10, "Mail"));
    store->add(makeWindow(10, 2, "B"), 10, makeProcess(10, "Mail"));
    dispatch::runUntilIdle();
    const auto before = store->process(10);
    sorted->clear();

    store->updateIcon(10, platform::Bitmap(16, 16, 0xFF00FF00u));
    store->updateIcon(10, platform::Bitmap(16, 16, 0xFF00FF00u));
    store->updateIcon(11, platform::Bitmap(16, 16, 0xFF00FF00u));
    dispatch::runUntilIdle();
    EXPECT_EQ(sorted->calls(), (Calls{"updateIcon(pid:10,icon:" + platform::Bitmap(16, 16, 0xFF00FF00u).description() + ")"}));
    const auto after = store->process(10);
    ASSERT_TRUE(after);
    EXPECT_EQ(after->icon, platform::Bitmap(16, 16, 0xFF00FF00u));
    EXPECT_EQ(after->name, "Mail");
    EXPECT_EQ(titles(10), (Calls{"1:A", "2:B"}));
    EXPECT_TRUE(after->windows.sharesStorageWith(before->windows));
    EXPECT_FALSE(store->process(11));

    // Windows added afterwards carry it too.
    store->add(makeWindow(10, 3, "C"), 10, makeProcess(10, "Mail"));
    dispatch::runUntilIdle();
    EXPECT_EQ(sorted->addedWindows().back().second->icon, platform::Bitmap(16, 16, 0xFF00FF00u));
}

TEST_F(WindowDataStoreTest, AddingAKnownProcessKeepsTheStoredRecordAndTellsNobody) {
    store->add(makeWindow(10, 1, "A"), 10, makeProcess(10, "First"));
    dispatch::runUntilIdle();
    sorted->clear();
    store->add(makeProcess(10, "Second"));
    dispatch::runUntilIdle();
    EXPECT_TRUE(sorted->calls().empty());
    EXPECT_EQ(store->process(10)->name, "First");
    EXPECT_EQ(titles(10), (Calls{"1:A"}));
}

TEST_F(WindowDataStoreTest, UpdateTitleForAnUnknownProcessTellsNobodyButForAnUnmatchedWindowStillTells) {
    store->updateTitle(makeWindow(10, 1, "A"), makeWindow(10, 1, "New"));
    dispatch::runUntilIdle();
    EXPECT_TRUE(sorted->calls().empty());

    store->add(makeWindow(10, 1, "A"), 10, makeProcess(10));
    dispatch::runUntilIdle();
    sorted->clear();
    store->updateTitle(makeWindow(10, 9, "Gone"), makeWindow(10, 9, "New"));
    dispatch::runUntilIdle();
    EXPECT_EQ(sorted->calls(), (Calls{"update(window:9,with:9:New)"}));
    EXPECT_EQ(titles(10), (Calls{"1:A"}));
}

TEST_F(WindowDataStoreTest, RemovalsTellTheSortedStoreAsSpecifiedForUnknownKeys) {
    removeProcess(10);
    dispatch::runUntilIdle();
    EXPECT_EQ(sorted->calls(), (Calls{"remove(processWithPid:10)"}));
    sorted->clear();

    EXPECT_FALSE(removeWindow(1, 10).has_value());
    EXPECT_TRUE(sorted->calls().empty()) << "a process that is not held: nobody is told";

    store->add(makeWindow(10, 1, "A"), 10, makeProcess(10));
    dispatch::runUntilIdle();
    sorted->clear();
    EXPECT_FALSE(removeWindow(7, 10).has_value());
    EXPECT_EQ(sorted->calls(), (Calls{"remove(windowID:7,pid:10)"}));
    EXPECT_EQ(titles(10), (Calls{"1:A"}));
}

TEST_F(WindowDataStoreTest, RemovingKeepsOrderAndHasHadWindowAndTakesEveryWindowWithTheNumber) {
    for (WindowID id : {1u, 2u, 3u}) {
        store->add(makeWindow(10, id, std::string(1, static_cast<char>('A' + id - 1))), 10, makeProcess(10));
    }
    // A second window carrying number 3 (its own element).
    Window duplicate = makeWindow(10, 3, "C2");
    duplicate.element = platform::ax::Element::make(platform::ax::Element::Kind::window, 10, 33);
    store->add(duplicate, 10, makeProcess(10));
    dispatch::runUntilIdle();

    EXPECT_EQ(removeWindow(2, 10)->title, "B");
    EXPECT_EQ(titles(10), (Calls{"1:A", "3:C", "3:C2"}));

    std::optional<Window> removed = removeWindow(3, 10);
    ASSERT_TRUE(removed);
    EXPECT_EQ(removed->title, "C") << "the one that stood first";
    EXPECT_EQ(titles(10), (Calls{"1:A"}));

    removeWindow(1, 10);
    auto process = store->process(10);
    ASSERT_TRUE(process);
    EXPECT_TRUE(process->windows.empty());
    EXPECT_TRUE(process->hasHadWindow);
}

// The tracker re-adds an application's windows on each of its notifications: a run of adds shares
// one block on the queue, and whatever is submitted between adds still runs between them.
TEST_F(WindowDataStoreTest, ARunOfAddsSharesOneBlockAndKeepsItsPlaceAmongOtherChanges) {
    for (WindowID id = 1; id <= 100; ++id) {
        store->add(makeWindow(10, id, "W" + std::to_string(id)), 10, makeProcess(10));
    }
    EXPECT_EQ(dispatch::runUntilIdle(), 1u) << "one block for the run of adds";
    EXPECT_EQ(store->process(10)->windows.size(), 100u);

    sorted->clear();
    store->add(makeWindow(10, 1, "Renamed"), 10, makeProcess(10));
    removeProcess(10);
    store->add(makeWindow(10, 1, "Back"), 10, makeProcess(10, "Again"));
    store->updateTitle(makeWindow(10, 1, "Back"), makeWindow(10, 1, "Later"));
    store->add(makeWindow(10, 2, "Two"), 10, makeProcess(10));
    dispatch::runUntilIdle();
    EXPECT_EQ(sorted->calls(),
              (Calls{"update(window:1,with:1:Renamed)", "remove(processWithPid:10)", "add(process:10)",
                     "add(window:1,toProcess:10,windows:[1],hasHadWindow:1)",
                     "update(window:1,with:1:Later)",
                     "add(window:2,toProcess:10,windows:[1,2],hasHadWindow:1)"}));
    EXPECT_EQ(titles(10), (Calls{"1:Later", "2:Two"}));
    EXPECT_EQ(store->process(10)->name, "Again");
}

TEST_F(WindowDataStoreTest, RemovalRightAfterAnAddFindsTheWindow) {
    store->add(makeWindow(10, 1, "A"), 10, makeProcess(10));
    // No dispatch run: the synchronous barrier waits for the queued add.
    EXPECT_TRUE(removeWindow(1, 10).has_value());
}

TEST_F(WindowDataStoreTest, LatestWindowRetrieverFollowsTitleRemovalAndTheStoreItself) {
    store->add(makeWindow(10, 1, "A"), 10, makeProcess(10));
    WindowDataStoreLatestWindowRetriever::Factory factory(store);
    auto retriever = factory.create(10, 1);
    EXPECT_EQ(retriever->getLatestWindow()->title, "A");

    Window stored = *retriever->getLatestWindow();
    store->updateTitle(stored, copy(stored, "A (2)"));
    EXPECT_EQ(retriever->getLatestWindow()->title, "A (2)");

    removeWindow(1, 10);
    EXPECT_FALSE(retriever->getLatestWindow());

    store->add(makeWindow(10, 1, "A"), 10, makeProcess(10));
    EXPECT_TRUE(retriever->getLatestWindow());
    removeProcess(10);
    EXPECT_FALSE(retriever->getLatestWindow());

    auto orphan = WindowDataStoreLatestWindowRetriever(std::weak_ptr<WindowDataStore>(), 10, 1);
    EXPECT_FALSE(orphan.getLatestWindow());
}

// The store finds a window by its element and by its number without walking the list: after
// removals move windows up, after title changes and after re-adds, every window must still be
// found where it is.
TEST_F(WindowDataStoreTest, WindowsAreFoundWhereTheyStandAfterRemovalsAndTitleChanges) {
    for (WindowID id = 1; id <= 6; ++id) {
        store->add(makeWindow(10, id, "w" + std::to_string(id)), 10, makeProcess(10));
    }
    removeWindow(2, 10);
    removeWindow(4, 10);
    WindowDataStoreLatestWindowRetriever::Factory factory(store);
    for (WindowID id : {1u, 3u, 5u, 6u}) {
        auto retriever = factory.create(10, id);
        Window stored = *retriever->getLatestWindow();
        EXPECT_EQ(stored.windowID, id);
        store->updateTitle(stored, copy(stored, "t" + std::to_string(id)));
        EXPECT_EQ(retriever->getLatestWindow()->title, "t" + std::to_string(id));
    }
    // A re-add of a held window with a new title changes that window, not its neighbours.
    store->add(makeWindow(10, 5, "again"), 10, makeProcess(10));
    dispatch::runUntilIdle();
    EXPECT_EQ(titles(10), (std::vector<std::string>{"1:t1", "3:t3", "5:again", "6:t6"}));
    EXPECT_FALSE(factory.create(10, 2)->getLatestWindow());
}

TEST_F(WindowDataStoreTest, DuplicateDebugLinesNameTheOperation) {
    store->add(makeWindow(10, 1, "A"), 10, makeProcess(10));
    store->add(makeWindow(10, 1, "B"), 10, makeProcess(10));
    dispatch::runUntilIdle();
    EXPECT_TRUE(
        log->containsFrom("doAdd(window:toProcessWithPID:defaultProcess:)", "Skipped adding window="));
    EXPECT_TRUE(log->containsFrom("doAdd(window:toProcessWithPID:defaultProcess:)",
                                  " because matches existingWindow="));
    EXPECT_TRUE(log->containsFrom("doAdd(window:toProcessWithPID:defaultProcess:)",
                                  "Updating existing window title window="));
}

TEST_F(WindowDataStoreTest, CanonicallyEquivalentTitlesAreTheSameTitle) {
    store->add(makeWindow(10, 1, "caf\xC3\xA9"), 10, makeProcess(10));  // precomposed é
    dispatch::runUntilIdle();
    sorted->clear();
    store->add(makeWindow(10, 1, "cafe\xCC\x81"), 10, makeProcess(10));  // e + combining acute
    dispatch::runUntilIdle();
    EXPECT_TRUE(sorted->calls().empty());
}

}  // namespace
}  // namespace velmar
