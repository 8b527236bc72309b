// The target title drawn from a list, and the highlight and switch questions with their three
// ways of comparing titles.

#include <gtest/gtest.h>

#include <ostream>
#include <set>

#include "Application/Tutorial/Testing/TutorialSwitcherEvents.h"
#include "Platform/UI/Testing/UIKitTest.h"

namespace velmar {
namespace {

using Events = testing::TutorialSwitcherEvents;
using Source = MixedListData::Source;

// One list and the full set of titles that may be drawn from it.
struct PickCase {
    std::string name;
    MixedListDataItems items;
    std::set<std::string> possible;

    friend void PrintTo(const PickCase& c, std::ostream* os) { *os << c.name; }
};

class CandidatePickTest : public platform::ui::UIKitTest, public ::testing::WithParamInterface<PickCase> {};

TEST_P(CandidatePickTest, PrefersTabsThenAnyItemThenSafariAndDrawsEveryCandidate) {
    const auto& c = GetParam();
    Events events;
    auto finder = events.finder();
    std::set<std::string> drawn;
    // Eight draws are more than the two candidates a case has at most. Comparing whole sets fails
    // both on a candidate that is not reached and on a title that should not be drawn, such as
    // "W1" next to tabs.
    for (std::size_t index = 0; index < 8; ++index) {
        events.pickIndex = index;
        drawn.insert(finder->pickCandidateTitle(c.items));
    }
    EXPECT_EQ(drawn, c.possible);
}

INSTANTIATE_TEST_SUITE_P(
    Cases,
    CandidatePickTest,
    ::testing::Values(PickCase{"TabsBeforeWindows",
                               {Events::window("W1"), Events::tab("A"), Events::window("W2"),
                                Events::tab("B"), Events::window("W3")},
                               {"A", "B"}},
                      PickCase{"WindowsAlone", {Events::window("W1"), Events::window("W2")}, {"W1", "W2"}},
                      PickCase{"AnEmptyList", {}, {"Safari"}}),
    [](const ::testing::TestParamInfo<PickCase>& info) { return info.param.name; });

class TutorialObserversTest : public platform::ui::UIKitTest {
protected:
    Events events;
};

// Leaves out the index picker, so the finder falls back to its own uniform draw; the list stream
// can be empty because pickCandidateTitle() is called directly.
TEST_F(TutorialObserversTest, TheUniformDrawReachesEveryTab) {
    MixedListDataCandidateFinder finder(rx::Observable<MixedListData>::empty());
    MixedListDataItems items{Events::window("W"), Events::tab("A"), Events::tab("B")};
    std::set<std::string> drawn;
    // Stops once two titles are seen. Missing one of two tabs in 200 uniform draws has a chance of
    // 2 to the power of -199, so the random draw does not make the test unstable.
    for (int i = 0; i < 200 && drawn.size() < 2; ++i) {
        drawn.insert(finder.pickCandidateTitle(items));
    }
    EXPECT_EQ(drawn, (std::set<std::string>{"A", "B"}));
}

// The first subscription stays on the subject it found when it subscribed, while the second finds
// the replacement, although both come from the same finder.
TEST_F(TutorialObserversTest, TheFinderFollowsTheSubjectOfTheOpenSwitcher) {
    auto finder = events.finder();
    std::vector<std::string> titles;
    auto subscription =
        finder->findSearchItemCandidate(Source::root).subscribe([&](const std::string& title) {
            titles.push_back(title);
        });
    events.load({Events::window("First")});
    // A switcher that closes gives the process a fresh subject; a later subscription reads that one.
    events.lists->setSubject(DiscoverableDataSubject::makeSubject());
    events.load({Events::window("Second")});
    std::vector<std::string> later;
    // Subscribes after the second load and still receives it, so this also relies on the subject
    // replaying its lists. With no source given, a list of any source passes.
    finder->findSearchItemCandidate(std::nullopt).subscribe([&](const std::string& title) {
        later.push_back(title);
    });
    EXPECT_EQ(titles, (std::vector<std::string>{"First"}));
    EXPECT_EQ(later, (std::vector<std::string>{"Second"}));
}

// The precomposed and the decomposed spelling count as one title, whereas a change of case makes
// another one. Of the three highlights just the upper-case one gets through; the first also shows
// that a search list is not filtered out by its source.
TEST_F(TutorialObserversTest, AnotherTitleIsComparedExactlyUnderCanonicalEquivalence) {
    SubjectItemWithoutTitleHighlightedObserver observer(events.highlighted->publishSubject.asObservable());
    std::vector<std::string> seen;
    observer.observeHighlight("Caf\xC3\xA9").subscribe([&](const MixedListDataItemRef& item) {
        seen.push_back(item->title());
    });
    events.highlight(Events::window("Cafe\xCC\x81"), Source::search);  // the same text, decomposed
    events.highlight(Events::window("CAF\xC3\x89"));
    events.highlight(Events::window("Caf\xC3\xA9"));
    EXPECT_EQ(seen, (std::vector<std::string>{"CAF\xC3\x89"}));
}

// "safari" differs from "Safari" by case alone and must leave the count at 0, so the later 1 comes
// from the exact title.
TEST_F(TutorialObserversTest, AChoiceCountsOnlyForTheExactTitle) {
    SubjectItemWithTitleChosenObserver observer(events.performed->subject.asObservable());
    int chosen = 0;
    observer.observeChoice("Safari").subscribe([&](const MixedListDataItemRef&) { ++chosen; });
    events.switchTo(Events::window("safari"));
    EXPECT_EQ(chosen, 0);
    events.switchTo(Events::window("Safari"));
    EXPECT_EQ(chosen, 1);
}

}  // namespace
}  // namespace velmar
