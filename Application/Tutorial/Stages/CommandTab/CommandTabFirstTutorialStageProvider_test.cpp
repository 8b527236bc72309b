// The command-tab lessons against the switcher's events: what finishes each lesson and what does
// not, the target title drawn from the newest root list, the miss that goes back to a new tap-Tab
// lesson, and a next stage watched once however many subscribe.

#include <gtest/gtest.h>

#include <ostream>

#include "Application/Tutorial/Stages/CommandTab/HoldModifierKeyLessonStage.h"
#include "Application/Tutorial/Testing/TutorialSwitcherEvents.h"
#include "Platform/UI/Testing/UIKitTest.h"

namespace velmar {
namespace {

using Source = MixedListData::Source;

// The stage after the lessons, recognisable.
class AfterLessons final : public BaseTutorialStage {
public:
    std::string analyticsName() const override { return "after"; }
};

// Shared by all lesson tests: drives real lessons from the provider with simulated switcher events
// and records what follows them.
class CommandTabLessonsTest : public platform::ui::UIKitTest {
protected:
    // Subscribes to a lesson's next stage and keeps what it yields.
    struct Watch {
        // Empty means that nothing was yielded yet, which stays distinct from a yielded null
        // stage.
        std::optional<TutorialStageRef> next;
        rx::Disposable subscription;
    };
    std::shared_ptr<Watch> watch(const TutorialStageRef& stage) {
        auto lesson = std::dynamic_pointer_cast<TutorialStage>(stage);
        // EXPECT and not ASSERT, because ASSERT returns without a value and this helper has to
        // return one.
        EXPECT_NE(lesson, nullptr);
        auto result = std::make_shared<Watch>();
        // The callback shares ownership of the result, so it can still write to it after the
        // caller has let go.
        result->subscription =
            lesson->nextStage().subscribe([result](const TutorialStageRef& next) { result->next = next; });
        return result;
    }
    TutorialStageRef first() {
        // The maker counts its calls, which lets a test tell whether and how often the part was
        // left for the stage after it.
        return events.provider()->getStage([this]() -> TutorialStageRef {
            ++madeAfter;
            return std::make_shared<AfterLessons>();
        });
    }
    // The tap-Tab lesson that follows a cycle switcher opening.
    std::shared_ptr<TapTabLessonStage> tapTab() {
        // The lesson must be watched before the switcher opens, since an opening that came earlier
        // is not seen. If nothing was yielded the result is null, which callers assert against.
        auto hold = watch(first());
        events.open();
        return std::dynamic_pointer_cast<TapTabLessonStage>(hold->next.value_or(nullptr));
    }
    std::string titleOf(const std::shared_ptr<TapTabLessonStage>& lesson) {
        std::string title = "(none)";
        // Takes the title that arrives during the subscribe call; if none does, "(none)" is
        // returned.
        lesson->titleObservable().subscribe([&](const std::string& value) { title = value; });
        return title;
    }

    testing::TutorialSwitcherEvents events;
    int madeAfter = 0;
};

// Three openings are told apart: one before the watch and one of a panel leave the lesson waiting,
// and a cycle switcher going backwards finishes it.
TEST_F(CommandTabLessonsTest, HoldingTheModifierFinishesOnACycleSwitcherOfEitherDirectionNotAPanel) {
    events.open();  // before the lesson watches: not seen
    auto hold = first();
    EXPECT_EQ(hold->analyticsName(), "start_tutorial_stage_hold_modifier_key_lesson");
    EXPECT_TRUE(hold->isAbandonable());
    auto watched = watch(hold);
    events.open(true);
    EXPECT_FALSE(watched->next.has_value()) << "a panel does not finish the lesson";
    // Published directly in order to choose the direction.
    events.opened->publishSubject.onNext({SwitcherType::cycle(CycleDirection::previous)});
    ASSERT_TRUE(watched->next.has_value());
    EXPECT_NE(std::dynamic_pointer_cast<TapTabLessonStage>(*watched->next), nullptr);
}

// Two subscribers, two openings and a late third subscriber must share one stage. Making a stage
// per subscriber would already bring `made` to 2 at the first opening.
TEST_F(CommandTabLessonsTest, ANextStageIsOneSingleWatchedOnceForEverySubscriber) {
    auto hold = std::dynamic_pointer_cast<HoldModifierKeyLessonStage>(first());
    int made = 0;
    // Reuses the observer of the provider's lesson but replaces the maker, so that its calls can
    // be counted.
    auto counting =
        std::make_shared<HoldModifierKeyLessonStage>(hold->panelOpenObserver, [&]() -> TutorialStageRef {
            ++made;
            return std::make_shared<AfterLessons>();
        });
    auto a = watch(counting);
    auto b = watch(counting);
    events.open();
    events.open();
    auto late = watch(counting);
    EXPECT_EQ(made, 1);
    // Stops the test if a value is absent, because the comparisons below dereference all three
    // optionals.
    ASSERT_TRUE(a->next && b->next && late->next);
    EXPECT_EQ(*a->next, *b->next);
    EXPECT_EQ(*late->next, *a->next) << "kept for a subscriber that comes after the event";
}

// The fault: the switcher's lists replay the last two loads, and drawing from the first of them
// named a window of an earlier load, which may be gone.
TEST_F(CommandTabLessonsTest, TheTargetIsDrawnFromTheNewestRootListNotAnOlderReplayedOne) {
    events.load({events.window("Closed long ago")});
    events.load({events.window("Inbox"), events.window("Notes")});
    // Made after both loads, so the lesson learns of them through replay and has to skip the older
    // one.
    auto lesson = tapTab();
    ASSERT_NE(lesson, nullptr);
    EXPECT_EQ(titleOf(lesson), "Inbox");
    // A second subscription to the same lesson must not draw again, or the user could be shown a
    // different title from the one being waited for.
    EXPECT_EQ(titleOf(lesson), "Inbox") << "one title per lesson object";
}

// With no list loaded, the subscription stays open: the search list leaves `title` unchanged, and
// the root list after it sets "Inbox".
TEST_F(CommandTabLessonsTest, WithoutAListYetTheTargetIsTheNextRootListsSkippingSearchLists) {
    auto lesson = tapTab();
    ASSERT_NE(lesson, nullptr);
    std::string title;
    lesson->titleObservable().subscribe([&](const std::string& value) { title = value; });
    events.load({events.window("Typed")}, Source::search);
    EXPECT_EQ(title, "");
    events.load({events.window("Inbox")});
    EXPECT_EQ(title, "Inbox");
}

// A single highlight, given by title and list source, and whether it finishes a lesson whose
// target is "Inbox".
struct TapTabCase {
    std::string name;
    std::string highlightedTitle;
    Source source;
    bool finishes;

    friend void PrintTo(const TapTabCase& c, std::ostream* os) { *os << c.name; }
};

class TapTabHighlightTest : public CommandTabLessonsTest, public ::testing::WithParamInterface<TapTabCase> {};

// Besides the outcome, checks what is handed over: the release lesson must hold the highlighted
// item itself.
TEST_P(TapTabHighlightTest, FinishesOnlyOnTheTargetInARootListCaseIgnored) {
    const auto& c = GetParam();
    events.load({events.window("Inbox"), events.window("Notes")});
    auto lesson = tapTab();
    ASSERT_NE(lesson, nullptr);
    EXPECT_EQ(lesson->analyticsName(), "start_tutorial_stage_tap_tab_lesson");
    auto watched = watch(lesson);
    events.switchTo(events.window("Notes"));  // a switch is not a highlight
    auto item = events.window(c.highlightedTitle);
    events.highlight(item, c.source);
    EXPECT_EQ(watched->next.has_value(), c.finishes);
    if (c.finishes) {
        auto release = std::dynamic_pointer_cast<ReleaseModifierKeyLessonStage>(*watched->next);
        ASSERT_NE(release, nullptr);
        // Pointer identity matters in the "INBOX" case too: the release lesson goes on with the
        // item found, not with the drawn title.
        EXPECT_EQ(release->item, item);
    }
}

// Title and source must both fit. "INBOX" in a root list finishes the lesson, "Inbox" in a search
// list does not.
INSTANTIATE_TEST_SUITE_P(Cases,
                         TapTabHighlightTest,
                         ::testing::Values(TapTabCase{"TheTarget", "Inbox", Source::root, true},
                                           TapTabCase{"TheTargetInAnotherCase", "INBOX", Source::root, true},
                                           TapTabCase{"TheTargetInASearchList", "Inbox", Source::search,
                                                      false},
                                           TapTabCase{"AnotherItem", "Notes", Source::root, false}),
                         [](const ::testing::TestParamInfo<TapTabCase>& info) { return info.param.name; });

// An action on the switcher's events during the release lesson for "Inbox", and where it leads: no
// next stage, a new tap-Tab lesson, or the stage after the part.
struct ReleaseCase {
    std::string name;
    std::function<void(testing::TutorialSwitcherEvents&)> act;
    enum class Outcome { waits, backToTapTab, after } outcome;

    friend void PrintTo(const ReleaseCase& c, std::ostream* os) { *os << c.name; }
};

class ReleaseLessonTest : public CommandTabLessonsTest, public ::testing::WithParamInterface<ReleaseCase> {};

// Reaches the release lesson the way a user does, by highlighting the target in the tap-Tab
// lesson, and then applies the case's action to it.
TEST_P(ReleaseLessonTest, GoesBackOnAnotherTitleAndOnOnASwitchToTheItsTitle) {
    const auto& c = GetParam();
    events.load({events.window("Inbox"), events.window("Notes")});
    auto lesson = tapTab();
    auto toRelease = watch(lesson);
    events.highlight(events.window("Inbox"));
    ASSERT_TRUE(toRelease->next.has_value());
    auto release = *toRelease->next;
    EXPECT_EQ(release->analyticsName(), "start_tutorial_stage_release_modifier_key_lesson");
    // Watched before the action, so that the lesson is already listening when the event is sent.
    auto watched = watch(release);
    c.act(events);
    switch (c.outcome) {
        case ReleaseCase::Outcome::waits:
            EXPECT_FALSE(watched->next.has_value());
            break;
        case ReleaseCase::Outcome::backToTapTab: {
            ASSERT_TRUE(watched->next.has_value());
            auto again = std::dynamic_pointer_cast<TapTabLessonStage>(*watched->next);
            ASSERT_NE(again, nullptr);
            EXPECT_NE(again, lesson) << "a new tap-Tab lesson, never the earlier one";
            // A miss must not run the maker of the following part.
            EXPECT_EQ(madeAfter, 0);
            break;
        }
        case ReleaseCase::Outcome::after:
            ASSERT_TRUE(watched->next.has_value());
            EXPECT_EQ((*watched->next)->analyticsName(), "after");
            EXPECT_EQ(madeAfter, 1);
            break;
    }
}

using Outcome = ReleaseCase::Outcome;
// Titles are compared exactly here, unlike in the tap-Tab lesson: highlighting "inbox" is a miss
// and goes back, while switching to "INBOX" is neither a miss nor a success, so the lesson waits.
// A second window titled "Inbox" counts as the item, because titles and not objects are compared.
// A highlight in a search list is a miss as well. The closing case sends just another opening,
// with no highlight and no switch.
INSTANTIATE_TEST_SUITE_P(
    Cases,
    ReleaseLessonTest,
    ::testing::Values(
        ReleaseCase{"ATabToAnotherItem", [](auto& e) { e.highlight(e.window("Notes"), Source::search); },
                    Outcome::backToTapTab},
        ReleaseCase{"TheSameTitleInAnotherCaseIsAnotherItem", [](auto& e) { e.highlight(e.window("inbox")); },
                    Outcome::backToTapTab},
        ReleaseCase{"ASecondItemWithTheSameTitleIsTheItem", [](auto& e) { e.highlight(e.window("Inbox")); },
                    Outcome::waits},
        ReleaseCase{"ClosingWithoutASwitchWaits", [](auto& e) { e.open(); }, Outcome::waits},
        ReleaseCase{"ASwitchToTheItem", [](auto& e) { e.switchTo(e.window("Inbox")); }, Outcome::after},
        ReleaseCase{"ASwitchToAnItemInAnotherCase", [](auto& e) { e.switchTo(e.window("INBOX")); },
                    Outcome::waits}),
    [](const ::testing::TestParamInfo<ReleaseCase>& info) { return info.param.name; });

}  // namespace
}  // namespace velmar
