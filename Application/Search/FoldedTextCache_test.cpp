#include "Application/Search/FoldedTextCache.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Application/Search/EditDistanceMatrixSet.h"
#include "Application/Search/SearchableAttribute.h"
#include "Application/Search/Testing/FakeSearchable.h"

namespace velmar {
namespace {

TEST(FoldedTextCache, FoldsATextOnceAndSharesIt) {
    FoldedTextCache cache;
    auto first = cache.folded("Caf\u00e9 Notes");
    auto again = cache.folded("Caf\u00e9 Notes");

    EXPECT_EQ(first, again);
    EXPECT_EQ(cache.foldCount(), 1u);
    EXPECT_EQ(first->text.string(), "Caf\u00e9 Notes");
    EXPECT_EQ(first->normalizedText, CharacterSequence("cafe notes"));
    // The same as folding without the cache.
    EXPECT_EQ(first->normalizedText, CharacterSequence(SearchableAttribute::folding("Caf\u00e9 Notes")));
}

TEST(FoldedTextCache, DropsTextsThatFourRoundsDidNotAskForOnceItHasGrown) {
    FoldedTextCache cache;
    // A desktop of many windows, once.
    for (int i = 0; i < 5000; ++i) {
        cache.folded("window " + std::to_string(i));
    }
    cache.endRound();
    // Then searches over ten windows only: the others stay for three of them, not four.
    for (int round = 0; round < 4; ++round) {
        EXPECT_EQ(cache.count(), 5000u) << "round " << round;
        for (int i = 0; i < 10; ++i) {
            cache.folded("window " + std::to_string(i));
        }
        cache.endRound();
    }
    EXPECT_EQ(cache.count(), 10u);
    // Nothing the searches used was folded again.
    EXPECT_EQ(cache.foldCount(), 5000u);
}

TEST(FoldedTextCache, KeepsASmallDesktopForGood) {
    FoldedTextCache small;
    small.folded("a");
    for (int round = 0; round < 8; ++round) {
        small.endRound();
    }
    EXPECT_EQ(small.count(), 1u);
}

// What the switcher sees: its items are rebuilt for every search, and only a changed title is
// folded again.
TEST(FoldedTextCache, ASearchOverRebuiltItemsFoldsOnlyTheChangedTitle) {
    auto& cache = FoldedTextCache::shared();
    auto items = [](const std::string& changingTitle) {
        return std::vector<std::shared_ptr<const Searchable>>{
            testing::windowLike("Fold-once Mail", "Fold-once Inbox (3)"),
            testing::windowLike("Fold-once Notes", "Fold-once Caf\u00e9 list"),
            testing::windowLike("Fold-once Terminal", changingTitle)};
    };
    EditDistanceMatrixSet first(items("Fold-once zsh \u2014 80\u00d724"));
    auto folds = cache.foldCount();

    EditDistanceMatrixSet same(items("Fold-once zsh \u2014 80\u00d724"));
    EXPECT_EQ(cache.foldCount(), folds);
    EditDistanceMatrixSet retitled(items("Fold-once vim \u2014 80\u00d724"));
    EXPECT_EQ(cache.foldCount(), folds + 1);
    EXPECT_EQ(retitled.layout()->items[2].attributes[1].second.normalizedText(),
              CharacterSequence("fold-once vim \u2014 80\u00d724"));
}

}  // namespace
}  // namespace velmar
