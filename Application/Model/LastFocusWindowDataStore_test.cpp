#include "Application/Model/LastFocusWindowDataStore.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Application/Model/RecordsWindowFocusImpl.h"
#include "Application/Testing/RecordBuilders.h"
#include "Support/Dispatch/Deterministic.h"

namespace velmar {
namespace {

using testing::makeProcess;
using testing::makeWindow;
using testing::shared;

class LastFocusWindowDataStoreTest : public ::testing::Test {
protected:
    // "pid:windowID:title" per pair, most recent first.
    std::vector<std::string> order() {
        std::vector<std::string> result;
        for (const auto& [process, window] : store->sortedWindows()) {
            result.push_back(std::to_string(process->pid) + ":" + std::to_string(window->windowID) + ":" +
                             window->title);
        }
        return result;
    }

    // One application with windows A (1), B (2) and C (3) added in that order.
    void addThreeWindows(Pid pid = 10) {
        ProcessRef process = shared(makeProcess(pid));
        store->add(process);
        for (WindowID id : {1u, 2u, 3u}) {
            store->add(shared(makeWindow(pid, id, std::string(1, static_cast<char>('A' + id - 1)))), process);
        }
    }

    dispatch::DeterministicScope deterministic;
    std::shared_ptr<LastFocusWindowDataStore> store = std::make_shared<LastFocusWindowDataStore>();
};

TEST_F(LastFocusWindowDataStoreTest, NewestWindowFirstAndFocusMovesAWindowToTheFront) {
    addThreeWindows();
    EXPECT_EQ(order(), (std::vector<std::string>{"10:3:C", "10:2:B", "10:1:A"}));

    store->windowFocused(1, 10);
    EXPECT_EQ(order(), (std::vector<std::string>{"10:1:A", "10:3:C", "10:2:B"}));
}

TEST_F(LastFocusWindowDataStoreTest, WindowOfAnApplicationNeverAddedIsRecordedNowhere) {
    store->add(shared(makeWindow(20, 5, "Lost")), shared(makeProcess(20)));
    store->windowFocused(5, 20);
    store->processFocused(20);
    EXPECT_TRUE(order().empty());
    EXPECT_TRUE(store->sortedProcessIdentifiers().empty());
}

TEST_F(LastFocusWindowDataStoreTest, AddingAKnownWindowOrProcessAgainKeepsTheFirstEntryAndPlace) {
    addThreeWindows();
    store->add(shared(makeProcess(10, "Renamed")));
    store->add(shared(makeWindow(10, 1, "Again")), shared(makeProcess(10, "Renamed")));
    EXPECT_EQ(order(), (std::vector<std::string>{"10:3:C", "10:2:B", "10:1:A"}));
    EXPECT_EQ(store->sortedWindows().back().first->name, "App");
}

TEST_F(LastFocusWindowDataStoreTest, ProcessFocusMovesTheApplicationOnlyAndWindowFocusNeverMovesIt) {
    addThreeWindows(10);
    ProcessRef other = shared(makeProcess(20));
    store->add(other);
    store->add(shared(makeWindow(20, 7, "X")), other);
    const std::vector<std::string> windowsBefore = order();
    EXPECT_EQ(store->sortedProcessIdentifiers(), (std::vector<Pid>{20, 10}));

    store->processFocused(10);
    EXPECT_EQ(order(), windowsBefore);
    EXPECT_EQ(store->sortedProcessIdentifiers(), (std::vector<Pid>{10, 20}));

    store->windowFocused(7, 20);
    EXPECT_EQ(store->sortedProcessIdentifiers(), (std::vector<Pid>{10, 20}));
    EXPECT_EQ(order().front(), "20:7:X");
}

TEST_F(LastFocusWindowDataStoreTest, WindowFocusWithAnUnknownProcessStillMovesAKnownWindow) {
    addThreeWindows();
    store->windowFocused(1, 999);
    EXPECT_EQ(order().front(), "10:1:A");
}

TEST_F(LastFocusWindowDataStoreTest, RemovalWithAnUnknownProcessLeavesTheWindow) {
    addThreeWindows();
    store->remove(WindowID{2}, Pid{999});
    EXPECT_EQ(order().size(), 3u);
    store->remove(WindowID{2}, Pid{10});
    EXPECT_EQ(order(), (std::vector<std::string>{"10:3:C", "10:1:A"}));
}

TEST_F(LastFocusWindowDataStoreTest, TitleUpdateKeepsPositionAndProcessRecord) {
    addThreeWindows();
    store->update(shared(makeWindow(10, 2, "B")), shared(makeWindow(10, 2, "B (edited)")));
    auto sorted = store->sortedWindows();
    ASSERT_EQ(sorted.size(), 3u);
    EXPECT_EQ(sorted[1].second->title, "B (edited)");
    EXPECT_EQ(sorted[1].first->pid, 10);
    EXPECT_EQ(sorted[1].first->name, "App");
}

// A new icon reaches every window of the application, also one whose title changed before and one
// that changes after, without moving anything; the other application keeps its records.
TEST_F(LastFocusWindowDataStoreTest, IconUpdateGivesEveryWindowOfTheApplicationTheIconInPlace) {
    addThreeWindows(10);
    ProcessRef other = shared(makeProcess(20));
    store->add(other);
    store->add(shared(makeWindow(20, 7, "X")), other);
    store->windowFocused(1, 10);
    store->update(shared(makeWindow(10, 2, "B")), shared(makeWindow(10, 2, "B2")));
    const auto before = order();

    const platform::Bitmap icon(16, 16, 0xFF00FF00u);
    store->updateIcon(10, icon);
    store->update(shared(makeWindow(10, 3, "C")), shared(makeWindow(10, 3, "C2")));
    store->updateIcon(30, icon);  // no such application: nothing
    auto sorted = store->sortedWindows();
    ASSERT_EQ(sorted.size(), 4u);
    for (const auto& [process, window] : sorted) {
        if (process->pid == 10) {
            EXPECT_EQ(process->icon, icon) << window->title;
            EXPECT_EQ(process->name, "App") << window->title;
        } else {
            EXPECT_EQ(process, other) << "the other application's record is untouched";
        }
    }
    EXPECT_EQ(order(), (std::vector<std::string>{"10:1:A", "20:7:X", "10:3:C2", "10:2:B2"}));
    EXPECT_EQ(before, (std::vector<std::string>{"10:1:A", "20:7:X", "10:3:C", "10:2:B2"}));
}

TEST_F(LastFocusWindowDataStoreTest, RemovingAnApplicationRemovesItsWindowsOnly) {
    addThreeWindows(10);
    ProcessRef other = shared(makeProcess(20));
    store->add(other);
    store->add(shared(makeWindow(20, 7, "X")), other);
    store->add(shared(makeWindow(20, 8, "Y")), other);
    store->windowFocused(1, 10);  // interleave the two applications

    store->remove(Pid{10});
    EXPECT_EQ(order(), (std::vector<std::string>{"20:8:Y", "20:7:X"}));
    EXPECT_EQ(store->sortedProcessIdentifiers(), (std::vector<Pid>{20}));
}

TEST_F(LastFocusWindowDataStoreTest, ReadAfterWriteSeesTheWriteAndAPairCarriesTheProcessThatCameWithIt) {
    store->add(shared(makeProcess(10, "First")));
    ProcessRef withWindow = shared(makeProcess(10, "WithWindow", {makeWindow(10, 1, "A")}));
    WindowRef window = shared(makeWindow(10, 1, "A"));
    store->add(window, withWindow);
    // No dispatch run in between: the synchronous read waits for the queued writes.
    auto sorted = store->sortedWindows();
    ASSERT_EQ(sorted.size(), 1u);
    EXPECT_EQ(sorted[0].first->name, "WithWindow");
    // The pair holds the very records handed in, not copies of them.
    EXPECT_EQ(sorted[0].first, withWindow);
    EXPECT_EQ(sorted[0].second, window);
}

// A read keeps what it read for the reads after it: every kind of write must be seen by the next
// read all the same, and a list already handed out stays as it was.
TEST_F(LastFocusWindowDataStoreTest, EveryKindOfWriteIsSeenByTheReadAfterAnEarlierRead) {
    struct Case {
        const char* write;
        std::function<void(LastFocusWindowDataStore&)> change;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"a window added",
         [](LastFocusWindowDataStore& s) { s.add(shared(makeWindow(10, 4, "D")), shared(makeProcess(10))); },
         {"10:4:D", "10:3:C", "10:2:B", "10:1:A"}},
        {"a window focused",
         [](LastFocusWindowDataStore& s) { s.windowFocused(1, 10); },
         {"10:1:A", "10:3:C", "10:2:B"}},
        {"a title changed",
         [](LastFocusWindowDataStore& s) {
             s.update(shared(makeWindow(10, 2, "B")), shared(makeWindow(10, 2, "B2")));
         },
         {"10:3:C", "10:2:B2", "10:1:A"}},
        {"a window removed",
         [](LastFocusWindowDataStore& s) { s.remove(WindowID{3}, Pid{10}); },
         {"10:2:B", "10:1:A"}},
        {"the application removed", [](LastFocusWindowDataStore& s) { s.remove(Pid{10}); }, {}},
        {"a window ranked at start",
         [](LastFocusWindowDataStore& s) {
             s.rankWindowsOpenAtStart({9});
             s.add(shared(makeWindow(10, 9, "Z")), shared(makeProcess(10)));
         },
         {"10:3:C", "10:2:B", "10:1:A", "10:9:Z"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.write);
        store = std::make_shared<LastFocusWindowDataStore>();
        addThreeWindows();
        const auto before = store->sortedWindows();
        ASSERT_EQ(order(), (std::vector<std::string>{"10:3:C", "10:2:B", "10:1:A"}));
        c.change(*store);
        EXPECT_EQ(order(), c.expected);
        EXPECT_EQ(before.size(), 3u);
        EXPECT_EQ(before.front().second->windowID, 3u);
    }
}

TEST_F(LastFocusWindowDataStoreTest, QueuedChangesOfAReleasedStoreDoNothing) {
    addThreeWindows();
    std::weak_ptr<LastFocusWindowDataStore> weak = store;
    store->windowFocused(1, 10);
    store.reset();
    EXPECT_TRUE(weak.expired());
    dispatch::runUntilIdle();  // the queued change finds the store gone
}

TEST_F(LastFocusWindowDataStoreTest, RecordFocusMovesApplicationThenWindow) {
    addThreeWindows(10);
    ProcessRef other = shared(makeProcess(20));
    store->add(other);
    store->add(shared(makeWindow(20, 7, "X")), other);

    RecordsWindowFocusImpl records(store);
    records.recordFocus(makeWindow(10, 2, "B"));
    EXPECT_EQ(order().front(), "10:2:B");
    EXPECT_EQ(store->sortedProcessIdentifiers().front(), 10);
}

// The windows open at start take the window server's order, front to back, whatever the order in
// which tracking finds them; windows opened or focused since stay in front of them, and focusing
// one of them moves it to the front like any window.
TEST_F(LastFocusWindowDataStoreTest, WindowsOpenAtStartTakeTheWindowServersOrderBehindEverythingUsedSince) {
    // On screen, front to back: 3 (application 20), 1, 2 (application 10), 4 (application 20).
    store->rankWindowsOpenAtStart({3, 1, 2, 4});
    ProcessRef first = shared(makeProcess(10));
    ProcessRef second = shared(makeProcess(20));
    store->add(first);
    store->add(second);
    // Found application by application, each one's windows front to back, and 4 only later.
    store->add(shared(makeWindow(10, 1, "A")), first);
    store->add(shared(makeWindow(10, 2, "B")), first);
    store->add(shared(makeWindow(20, 3, "C")), second);
    EXPECT_EQ(order(), (std::vector<std::string>{"20:3:C", "10:1:A", "10:2:B"}));

    store->add(shared(makeWindow(20, 9, "New")), second);  // opened since the start: in front
    EXPECT_EQ(order(), (std::vector<std::string>{"20:9:New", "20:3:C", "10:1:A", "10:2:B"}));

    store->windowFocused(2, 10);
    EXPECT_EQ(order(), (std::vector<std::string>{"10:2:B", "20:9:New", "20:3:C", "10:1:A"}));

    store->add(shared(makeWindow(20, 4, "D")), second);  // found late, still in its place on screen
    EXPECT_EQ(order(), (std::vector<std::string>{"10:2:B", "20:9:New", "20:3:C", "10:1:A", "20:4:D"}));

    // Removing a ranked window, or its application, leaves the others in their places.
    store->remove(3, 20);
    store->add(shared(makeWindow(10, 5, "E")), first);
    EXPECT_EQ(order(), (std::vector<std::string>{"10:5:E", "10:2:B", "20:9:New", "10:1:A", "20:4:D"}));
    store->remove(20);
    EXPECT_EQ(order(), (std::vector<std::string>{"10:5:E", "10:2:B", "10:1:A"}));

    // A window that comes back under a number of the start list is new by then.
    store->add(shared(makeWindow(10, 3, "C again")), first);
    EXPECT_EQ(order().front(), "10:3:C again");
}

TEST_F(LastFocusWindowDataStoreTest, WithoutAStartListEveryAddedWindowComesFirst) {
    store->rankWindowsOpenAtStart({});
    addThreeWindows();
    EXPECT_EQ(order(), (std::vector<std::string>{"10:3:C", "10:2:B", "10:1:A"}));
}

// Focus and a window's intake travel apart: a window can be focused before the window store hands
// it over. It was used when it was focused, so the windows used after that stay in front of it.
TEST_F(LastFocusWindowDataStoreTest, AWindowFocusedBeforeItIsAddedComesBehindTheWindowsUsedSince) {
    struct Case {
        const char* name;
        std::function<void(LastFocusWindowDataStore&, const ProcessRef&)> between;  // after 7's focus
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"nothing used since: first",
         [](LastFocusWindowDataStore&, const ProcessRef&) {},
         {"10:7:Early", "10:3:C", "10:2:B", "10:1:A"}},
        {"two focused since, one twice",
         [](LastFocusWindowDataStore& store, const ProcessRef&) {
             store.windowFocused(1, 10);
             store.windowFocused(2, 10);
             store.windowFocused(1, 10);
         },
         {"10:1:A", "10:2:B", "10:7:Early", "10:3:C"}},
        {"one added and one focused since",
         [](LastFocusWindowDataStore& store, const ProcessRef& process) {
             store.add(shared(makeWindow(10, 8, "Later")), process);
             store.windowFocused(2, 10);
         },
         {"10:2:B", "10:8:Later", "10:7:Early", "10:3:C", "10:1:A"}},
        {"every window used since: last",
         [](LastFocusWindowDataStore& store, const ProcessRef&) {
             for (WindowID id : {3u, 2u, 1u}) {
                 store.windowFocused(id, 10);
             }
         },
         {"10:1:A", "10:2:B", "10:3:C", "10:7:Early"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store = std::make_shared<LastFocusWindowDataStore>();
        addThreeWindows();
        ProcessRef process = shared(makeProcess(10));
        store->windowFocused(7, 10);
        c.between(*store, process);
        store->add(shared(makeWindow(10, 7, "Early")), process);
        EXPECT_EQ(order(), c.expected);
        // It is then used like any other: focused, it comes first; another focused, that one does.
        store->windowFocused(7, 10);
        EXPECT_EQ(order().front(), "10:7:Early");
        store->windowFocused(3, 10);
        EXPECT_EQ(order().front(), "10:3:C");
    }
}

// A window's number is used again by a later window. What the store remembered of the first one
// before an add (its focus, or its place on screen at start) ends with it, so the newcomer, added
// after the windows used meanwhile, comes first like any new window.
TEST_F(LastFocusWindowDataStoreTest, WhatWasRememberedOfAWindowGoneDoesNotPlaceTheNextWithItsNumber) {
    struct Case {
        const char* name;
        std::function<void(LastFocusWindowDataStore&, const ProcessRef&)> firstWindow;  // number 7
    };
    const Case cases[] = {
        {"focused, never added (filtered out), then closed",
         [](LastFocusWindowDataStore& store, const ProcessRef&) {
             store.windowFocused(7, 10);
             store.remove(WindowID{7}, Pid{10});
         }},
        {"focused, never added, of an application the store does not have",
         [](LastFocusWindowDataStore& store, const ProcessRef&) {
             store.windowFocused(7, 30);
             store.remove(WindowID{7}, Pid{30});
         }},
        {"focused, never added, and its application quit",
         [](LastFocusWindowDataStore& store, const ProcessRef&) {
             store.add(shared(makeProcess(30)));
             store.windowFocused(7, 30);
             store.remove(Pid{30});
         }},
        {"added and closed before its focus arrived",
         [](LastFocusWindowDataStore& store, const ProcessRef& process) {
             store.add(shared(makeWindow(10, 7, "Gone")), process);
             store.remove(WindowID{7}, Pid{10});
             store.windowFocused(7, 10);
         }},
        {"on screen at start, closed before it was added",
         [](LastFocusWindowDataStore& store, const ProcessRef&) {
             store.rankWindowsOpenAtStart({7});
             store.remove(WindowID{7}, Pid{10});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store = std::make_shared<LastFocusWindowDataStore>();
        ProcessRef process = shared(makeProcess(10));
        store->add(process);
        c.firstWindow(*store, process);
        addThreeWindows();
        store->windowFocused(2, 10);
        store->add(shared(makeWindow(10, 7, "New")), process);
        EXPECT_EQ(order(), (std::vector<std::string>{"10:7:New", "10:2:B", "10:3:C", "10:1:A"}));
    }
}

TEST_F(LastFocusWindowDataStoreTest, AWindowOpenAtStartFocusedBeforeItIsAddedTakesItsFocusNotItsRank) {
    store->rankWindowsOpenAtStart({1, 2});
    ProcessRef process = shared(makeProcess(10));
    store->add(process);
    store->add(shared(makeWindow(10, 1, "A")), process);
    store->add(shared(makeWindow(10, 5, "New")), process);
    store->windowFocused(2, 10);
    store->add(shared(makeWindow(10, 2, "B")), process);
    EXPECT_EQ(order(), (std::vector<std::string>{"10:2:B", "10:5:New", "10:1:A"}));
}

}  // namespace
}  // namespace velmar
