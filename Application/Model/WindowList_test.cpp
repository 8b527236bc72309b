/*
 * Checks that a window list behaves as an unchanging value while related lists share storage. Each
 * test derives lists by appending or replacing, then reads back the older ones as well as the
 * newest, because a mistake in the sharing would show up as a change in a list made earlier.
 * Sharing itself is checked separately, since a list that copied needlessly would still have the
 * right contents. The last test lets two threads compete for the same free slot while a third
 * reads.
 */
#include "Application/Model/WindowList.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "Application/Testing/RecordBuilders.h"

namespace velmar {
namespace {

using testing::makeWindow;
using testing::shared;

// Reads through the iterator and so through ref(), which looks in the replacements before the
// storage.
std::vector<WindowID> ids(const WindowList& list) {
    std::vector<WindowID> result;
    for (const Window& window : list) {
        result.push_back(window.windowID);
    }
    return result;
}

TEST(WindowListTest, AppendingToTheNewestListSharesItsStorageAndOlderListsKeepTheirPrefix) {
    // A default list has no storage, so the first append builds one; sharing is therefore compared
    // with `one` and not with `empty`.
    WindowList empty;
    WindowList one = empty.appending(shared(makeWindow(1, 1)));
    WindowList two = one.appending(shared(makeWindow(1, 2)));
    // Across several chunk boundaries (8, 24, 56).
    WindowList longer = two;
    for (WindowID id = 3; id <= 60; ++id) {
        longer = longer.appending(shared(makeWindow(1, id)));
    }
    EXPECT_TRUE(two.sharesStorageWith(one));
    EXPECT_TRUE(longer.sharesStorageWith(one));
    EXPECT_EQ(ids(one), (std::vector<WindowID>{1}));
    EXPECT_EQ(ids(two), (std::vector<WindowID>{1, 2}));
    ASSERT_EQ(longer.size(), 60u);
    // Reads every slot back to catch a wrong chunk or offset. Window 57, for example, is at index
    // 56: 56 / 8 + 1 is 8, whose bit width is 4, which gives chunk 3, starting at 8 * 7 = 56, and
    // offset 0.
    for (WindowID id = 1; id <= 60; ++id) {
        EXPECT_EQ(longer[id - 1].windowID, id);
    }
    EXPECT_EQ(longer.back().windowID, 60u);
}

TEST(WindowListTest, AppendingToAnOlderListCopiesAndLeavesTheNewerOneAsItWas) {
    WindowList base = WindowList{makeWindow(1, 1), makeWindow(1, 2)};
    WindowList newer = base.appending(shared(makeWindow(1, 3)));
    // `newer` has already claimed the slot after the first two, moving the claim from 2 to 3. This
    // append still expects 2, fails to claim and copies.
    WindowList branch = base.appending(shared(makeWindow(1, 9)));

    EXPECT_EQ(ids(newer), (std::vector<WindowID>{1, 2, 3}));
    EXPECT_EQ(ids(branch), (std::vector<WindowID>{1, 2, 9}));
    EXPECT_FALSE(branch.sharesStorageWith(base));
    // The copy shares the window records themselves.
    EXPECT_EQ(branch.ref(0), base.ref(0));
    // The newer list still grows in place.
    EXPECT_TRUE(newer.appending(shared(makeWindow(1, 4))).sharesStorageWith(base));
}

TEST(WindowListTest, BuiltFromRecordsInTheirOrder) {
    WindowList list = std::vector<Window>{makeWindow(1, 5, "a"), makeWindow(1, 6, "b")};
    EXPECT_EQ(ids(list), (std::vector<WindowID>{5, 6}));
    EXPECT_EQ(list.front().title, "a");
    EXPECT_EQ(WindowList(list.refs()).back().title, "b");
    EXPECT_TRUE(WindowList().empty());
    // Iterators compare by index alone, so those of two separate empty lists are equal.
    EXPECT_EQ(WindowList().begin(), WindowList().end());
}

// Titles tell a replacement from its original where the window number stays the same.
std::vector<std::string> titles(const WindowList& list) {
    std::vector<std::string> result;
    for (const Window& window : list) {
        result.push_back(window.title);
    }
    return result;
}

TEST(WindowListTest, ReplacingOneWindowSharesTheRestAndLeavesTheOriginalAsItWas) {
    WindowList original = WindowList{makeWindow(1, 1, "a"), makeWindow(1, 2, "b"), makeWindow(1, 3, "c")};
    WindowList replaced = original.replacing(1, shared(makeWindow(1, 2, "B")));
    // The first call replaces an index that is already in the table, so its entry must be swapped
    // and not doubled. The second puts index 0 in front of index 1, keeping the order that the
    // binary search in ref() needs.
    WindowList twice =
        replaced.replacing(1, shared(makeWindow(1, 2, "BB"))).replacing(0, shared(makeWindow(1, 1, "A")));

    EXPECT_EQ(titles(original), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(titles(replaced), (std::vector<std::string>{"a", "B", "c"}));
    EXPECT_EQ(titles(twice), (std::vector<std::string>{"A", "BB", "c"}));
    EXPECT_TRUE(replaced.sharesStorageWith(original));
    EXPECT_EQ(replaced.ref(2), original.ref(2));
    EXPECT_EQ(twice.refs().size(), 3u);
    EXPECT_EQ(twice.refs()[1]->title, "BB");

    // Appending keeps the replacements, and a list appended to before the replacement does not see it.
    WindowList longer = replaced.appending(shared(makeWindow(1, 4, "d")));
    EXPECT_EQ(titles(longer), (std::vector<std::string>{"a", "B", "c", "d"}));
    // `replaced` and `original` have the same length and storage, and `longer` has taken the slot
    // after them, so this append copies. The copy must hold the original "b", not "B".
    EXPECT_EQ(titles(original.appending(shared(makeWindow(1, 5, "e")))),
              (std::vector<std::string>{"a", "b", "c", "e"}));
}

// Replacing every window of a long list, some of them many times over: past some number of
// replacements the list takes a storage of its own, and every list made on the way still reads
// what it was made with.
TEST(WindowListTest, ManyReplacementsKeepEveryListOnTheWayWhole) {
    std::vector<Window> windows;
    for (WindowID id = 0; id < 400; ++id) {
        windows.push_back(makeWindow(1, id, "w" + std::to_string(id)));
    }
    WindowList list(windows);
    std::vector<WindowList> lists{list};
    std::vector<std::vector<std::string>> expected{titles(list)};
    for (int round = 0; round < 3; ++round) {
        // Steps of 1, 2 and 3 make 400 + 200 + 134 = 734 replacements. The limit for 400 windows
        // is 20, so each storage carries 20 replacements in its table and the next one copies the
        // list.
        for (std::size_t index = 0; index < 400; index += 1 + static_cast<std::size_t>(round)) {
            const std::string title = "r" + std::to_string(round) + "-" + std::to_string(index);
            list = list.replacing(index, shared(makeWindow(1, static_cast<WindowID>(index), title)));
            std::vector<std::string> now = expected.back();
            now[index] = title;
            lists.push_back(list);
            expected.push_back(std::move(now));
        }
    }
    EXPECT_FALSE(list.sharesStorageWith(lists.front()));
    // Samples every 37th of the 735 lists, which passes over the last one; that is checked after
    // the loop.
    for (std::size_t i = 0; i < lists.size(); i += 37) {
        EXPECT_EQ(titles(lists[i]), expected[i]) << "list " << i;
    }
    EXPECT_EQ(titles(lists.back()), expected.back());
}

// Two threads appending to the same newest list: one grows the shared storage, the other copies;
// both lists come out whole. Readers of the shorter list run beside the growth.
TEST(WindowListThreads, ConcurrentAppendsToOneListEachGetTheirOwnWindow) {
    // Which thread wins the slot depends on timing, so the race is repeated.
    for (int round = 0; round < 200; ++round) {
        WindowList base = WindowList{makeWindow(1, 1), makeWindow(1, 2)};
        WindowList left;
        WindowList right;
        std::size_t readerSum = 0;
        // Both threads start from `base`, so their first appends compete for slot 2. The loser
        // copies and from then on grows a storage of its own.
        std::thread a([&] {
            left = base;
            for (WindowID id = 100; id < 140; ++id) {
                left = left.appending(shared(makeWindow(1, id)));
            }
        });
        std::thread b([&] {
            right = base;
            for (WindowID id = 200; id < 240; ++id) {
                right = right.appending(shared(makeWindow(1, id)));
            }
        });
        // Reads slots 0 and 1 while later slots of the same storage are being written.
        std::thread reader([&] {
            for (const Window& window : base) {
                readerSum += window.windowID;
            }
        });
        a.join();
        b.join();
        reader.join();
        EXPECT_EQ(readerSum, 3u);
        // The two windows of `base` and 40 of the thread's own. Index 2 is the contested slot,
        // where the other thread's window would appear if both had claimed it.
        ASSERT_EQ(left.size(), 42u);
        ASSERT_EQ(right.size(), 42u);
        EXPECT_EQ(left[2].windowID, 100u);
        EXPECT_EQ(left.back().windowID, 139u);
        EXPECT_EQ(right[2].windowID, 200u);
        EXPECT_EQ(right.back().windowID, 239u);
        EXPECT_EQ(ids(base), (std::vector<WindowID>{1, 2}));
    }
}

}  // namespace
}  // namespace velmar
