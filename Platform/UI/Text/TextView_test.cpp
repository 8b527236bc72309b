// A text view inside a scroll view: it grows to its laid-out text (width from the clip view,
// height from the text and its inset), however the text, its font, its inset or the scroll view
// changes; and a text that is only read pages, scrolls by lines and jumps to its ends by the keys.

#include "Platform/UI/Text/TextView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "Platform/Events/KeyCodes.h"
#include "Platform/UI/Text/TextMeasurer.h"
#include "Platform/UI/Views/ClipView.h"
#include "Platform/UI/Views/ScrollView.h"
#include "Platform/UI/Windows/Event.h"

namespace platform::ui {
namespace {

// Every line as tall as its font's size, as wide as it is given: what a text view makes of it is
// then plain to compute.
class LineCountingMeasurer final : public TextMeasurer {
public:
    Size measure(const AttributedString& text, const Font& font, double width) const override {
        // Kept so that tests can check the width the view asked for, after its inset was taken
        // off; mutable because measure is const.
        widths.push_back(width);
        const std::string string = text.string();
        // The last line has no newline after it, hence the 1: lines(30) holds 29 newlines and
        // counts as 30, or 300 points in a 10-point font. An empty text has no height.
        const double lines = text.length() == 0 ? 0 : 1 + std::count(string.begin(), string.end(), '\n');
        return {width, lines * font.pointSize()};
    }
    mutable std::vector<double> widths;
};

// Lines are joined by newlines with none at the end, so that the measurer counts exactly as many
// as asked for. A count below 1 still gives one line.
std::string lines(int count) {
    std::string text = "line";
    for (int line = 1; line < count; ++line) {
        text += "\nline";
    }
    return text;
}

class TextViewInScrollViewTest : public ::testing::Test {
protected:
    TextViewInScrollViewTest() {
        // Installed before the text view goes into the scroll view, so that every fitting in these
        // tests uses the plain arithmetic above and not the estimate.
        setTextMeasurer(measurer);
        scrollView->setHasVerticalScroller(true);
        scrollView->setAutohidesScrollers(true);
        textView->setFont(Font::systemFont(10));
        scrollView->setDocumentView(textView);
    }
    // The measurer is shared by the whole process; without this, later tests would go on measuring
    // with this one.
    ~TextViewInScrollViewTest() override { setTextMeasurer(nullptr); }

    double scrollOffset() { return scrollView->verticalScrollOffset(); }

    std::shared_ptr<LineCountingMeasurer> measurer = std::make_shared<LineCountingMeasurer>();
    std::shared_ptr<ScrollView> scrollView = std::make_shared<ScrollView>(Rect(0, 0, 200, 100));
    std::shared_ptr<TextView> textView = std::make_shared<TextView>(Rect(0, 0, 150, 100));
};

TEST_F(TextViewInScrollViewTest, GrowsToItsTextHoweverTheTextChanges) {
    textView->setTextContainerInset({5, 8});
    textView->setString(lines(30));
    EXPECT_EQ(textView->frame().size, Size(200, 30 * 10 + 2 * 8))
        << "the clip view's width, the text's height";
    EXPECT_EQ(measurer->widths.back(), 200 - 2 * 5) << "laid out within the inset";
    EXPECT_FALSE(scrollView->verticalScroller()->isHidden()) << "there is something to scroll";

    textView->textStorage() = AttributedString(lines(3));
    // Three lines need only 3 * 10 + 2 * 8 = 46 points, so the clip view's 100 wins and the
    // scroller has nothing left to scroll.
    EXPECT_EQ(textView->frame().size, Size(200, 100)) << "never shorter than the clip view";
    EXPECT_TRUE(scrollView->verticalScroller()->isHidden());

    // The leading newline ends the third line, so the 40 new ones make 43.
    textView->textStorage().append(AttributedString("\n" + lines(40)));
    EXPECT_EQ(textView->frame().height(), 43 * 10 + 2 * 8);

    textView->setFont(Font::systemFont(20));
    EXPECT_EQ(textView->frame().height(), 43 * 20 + 2 * 8);

    textView->setTextContainerInset({5, 30});
    EXPECT_EQ(textView->frame().height(), 43 * 20 + 2 * 30);

    textView->setEditable(true);
    // The edits through textStorage() left the selection where setString had put it, so the
    // insertion point is moved to the end by hand.
    textView->setSelectedRange({textView->textStorage().length(), 0});
    textView->insertText("\nline");
    EXPECT_EQ(textView->frame().height(), 44 * 20 + 2 * 30) << "typing grows it too";
}

TEST_F(TextViewInScrollViewTest, FollowsTheScrollViewsWidthAndKeepsTheScrollPositionWithinTheText) {
    textView->setString(lines(50));
    // Nothing touches the text here: the new size of the clip view alone has to make the text view
    // lay itself out again.
    scrollView->setFrameSize({300, 100});
    EXPECT_EQ(textView->frame().size, Size(300, 500));
    EXPECT_EQ(measurer->widths.back(), 300);

    scrollView->scrollToEndOfDocument();
    // 50 lines make 500 points, of which 100 are in view, so 400 is the furthest offset.
    EXPECT_EQ(scrollOffset(), 400);
    textView->setString(lines(20));
    // 20 lines make 200 points, so the old offset of 400 is pulled back to 200 - 100. Half the
    // text is then in view, and the knob stands at its end.
    EXPECT_EQ(scrollOffset(), 100) << "the end of the shorter text, not past it";
    EXPECT_DOUBLE_EQ(scrollView->verticalScroller()->knobProportion(), 0.5);
    EXPECT_DOUBLE_EQ(scrollView->verticalScroller()->doubleValue(), 1.0);
}

TEST(TextViewOutsideAScrollView, KeepsTheFrameItIsGiven) {
    auto textView = std::make_shared<TextView>(Rect(0, 0, 150, 40));
    // With no clip view above it, sizeToFit returns before measuring, so 30 lines leave the frame
    // alone.
    textView->setString(lines(30));
    EXPECT_EQ(textView->frame(), Rect(0, 0, 150, 40));
}

// One key press on read-only text, with the scroll offset before it and the one expected after it.
// PrintTo makes a failure show the case's name instead of its raw bytes.
struct ReadingKeyCase {
    std::string name;
    std::uint16_t key;
    ModifierFlags flags;
    double from;
    double to;

    friend void PrintTo(const ReadingKeyCase& c, std::ostream* os) { *os << c.name; }
};

class ReadingKeysTest : public TextViewInScrollViewTest,
                        public ::testing::WithParamInterface<ReadingKeyCase> {};

// A text of 1000 points in a clip view of 100: a page is 90 (10 stay in view), a line 10.
TEST_P(ReadingKeysTest, ScrollATextThatIsOnlyRead) {
    const auto& c = GetParam();
    textView->setEditable(false);
    textView->setString(lines(100));
    scrollView->scrollToVerticalOffset(c.from);
    // An offset outside 0 to 900 would have been pulled back by the scroll view; this stops the
    // case before it tests from the wrong place.
    ASSERT_EQ(scrollOffset(), c.from);
    // Sent straight to the view, so no window or focus is needed.
    textView->keyDown(Event::keyDown(c.key, c.flags));
    EXPECT_EQ(scrollOffset(), c.to);
}

namespace keys = events::keys;

// The two "Stops" cases would overshoot: 880 + 90 is 970 and is held at 900, while 30 - 90 is
// negative and is held at 0.
INSTANTIATE_TEST_SUITE_P(Cases,
                         ReadingKeysTest,
                         ::testing::Values(ReadingKeyCase{"PageDown", 121, 0, 0, 90},
                                           ReadingKeyCase{"PageDownStopsAtTheEnd", 121, 0, 880, 900},
                                           ReadingKeyCase{"PageUp", 116, 0, 500, 410},
                                           ReadingKeyCase{"PageUpStopsAtTheStart", 116, 0, 30, 0},
                                           ReadingKeyCase{"Space", keys::space, 0, 0, 90},
                                           ReadingKeyCase{"ShiftSpace", keys::space, modifiers::shift, 500,
                                                          410},
                                           ReadingKeyCase{"Down", keys::downArrow, 0, 0, 10},
                                           ReadingKeyCase{"Up", keys::upArrow, 0, 500, 490},
                                           ReadingKeyCase{"End", 119, 0, 0, 900},
                                           ReadingKeyCase{"Home", 115, 0, 500, 0}),
                         [](const auto& info) { return info.param.name; });

TEST_F(TextViewInScrollViewTest, AnEditedTextMovesItsInsertionPointWithTheArrowsAndKeepsItsSpaces) {
    textView->setEditable(true);
    textView->setString(lines(100));
    textView->setSelectedRange({0, 0});
    textView->keyDown(Event::keyDown(keys::downArrow));
    // Down takes the insertion point to the end of the text, not to the next line, and does so
    // without scrolling.
    EXPECT_EQ(textView->selectedRange().location, textView->textStorage().length());
    EXPECT_EQ(scrollOffset(), 0);
    textView->keyDown(Event::keyDown(keys::space));
    // In editable text Space is typed at the insertion point, which the arrow has just put at the
    // end, instead of paging.
    EXPECT_EQ(textView->string().back(), ' ');
    EXPECT_EQ(scrollOffset(), 0);
}

// A text, the width it is laid out in (0 for no limit) and the number of lines expected.
struct EstimateCase {
    std::string name;
    std::string text;
    double width;
    int lines;

    friend void PrintTo(const EstimateCase& c, std::ostream* os) { *os << c.name; }
};

class EstimatingTextMeasurerTest : public ::testing::TestWithParam<EstimateCase> {};

// Characters of a 10-point font are estimated 5.5 points wide, lines 12 points tall.
TEST_P(EstimatingTextMeasurerTest, WrapsWordsAtTheWidth) {
    const auto& c = GetParam();
    Size size = EstimatingTextMeasurer().measure(AttributedString(c.text), Font::systemFont(10), c.width);
    // The height alone gives the line count: two lines come to 24 points.
    EXPECT_DOUBLE_EQ(size.height, c.lines * 12.0);
    // Without a limit there is nothing to compare with: 200 characters on one line are 1100 points
    // wide.
    if (c.width > 0) {
        EXPECT_LE(size.width, c.width + 5.5) << "no line wider than the width but for a hanging space";
    }
}

// In "aaaa bbbb" the first word and its space take 27.5 of 30 points, so the next character starts
// a new line. Twenty x's in 55 points fill the first line with exactly ten, and the eleventh
// breaks the word.
INSTANTIATE_TEST_SUITE_P(Cases,
                         EstimatingTextMeasurerTest,
                         ::testing::Values(EstimateCase{"Empty", "", 100, 0},
                                           EstimateCase{"OneLine", "short text", 100, 1},
                                           EstimateCase{"LineBreaks", "a\nb\nc", 100, 3},
                                           EstimateCase{"AWordMovesDownWhole", "aaaa bbbb", 30, 2},
                                           EstimateCase{"ALongWordBreaks", std::string(20, 'x'), 55, 2},
                                           EstimateCase{"NoWidthNoWrapping", std::string(200, 'x'), 0, 1}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace platform::ui
