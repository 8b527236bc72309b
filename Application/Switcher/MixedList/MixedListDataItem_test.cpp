/*
 * Checks what the three kinds of switcher entry offer to display and search: the title, the named
 * texts to match, and the weight and bonus used in scoring. Window and tab entries search two
 * texts, the process name and their own title, while an installed application searches its name
 * alone. Only the application's bonus varies, and it depends on where the application is
 * installed.
 */
#include <gtest/gtest.h>

#include "Application/Model/WindowBuilder.h"
#include "Application/Switcher/MixedList/InstalledApplicationMixedListDataItem.h"
#include "Application/Switcher/MixedList/TabMixedListDataItem.h"
#include "Application/Switcher/MixedList/Testing/MixedListFakes.h"
#include "Application/Switcher/MixedList/WindowMixedListDataItem.h"

namespace velmar {
namespace {

using testing::process;
using testing::window;

TEST(WindowMixedListDataItem, SearchesTheProcessNameAndTheTitleAsShownAndFolded) {
    // Accents in both names make the shown text and the folded text differ, so mixing them up
    // would fail the test.
    WindowMixedListDataItem item(process(10, "Aperçu"), window(10, 5, "Résumé – Draft"));

    EXPECT_EQ(item.title(), "Résumé – Draft");
    EXPECT_DOUBLE_EQ(item.weight(), 1.1);
    EXPECT_DOUBLE_EQ(item.bonus(), 0.5);
    auto attributes = item.searchableAttributes();
    ASSERT_EQ(attributes.size(), 2u);
    EXPECT_EQ(attributes.at("windowTitle").text().string(), "Résumé – Draft");
    // Folding removes accents and capitals but leaves the dash and the spaces, so Résumé – Draft
    // becomes resume – draft.
    EXPECT_EQ(attributes.at("windowTitle").normalizedText(), CharacterSequence("resume – draft"));
    EXPECT_EQ(attributes.at("processName").text().string(), "Aperçu");
    EXPECT_EQ(attributes.at("processName").normalizedText(), CharacterSequence("apercu"));
    // A new item has no match positions at all, which is distinct from an empty list of them.
    EXPECT_FALSE(item.processNameMatchingIndices.has_value());
    EXPECT_FALSE(item.windowTitleMatchingIndices.has_value());
}

// Copies share the window and application records instead of copying them; a retitled window is a
// new record, so an item made before keeps the old title.
TEST(WindowMixedListDataItem, SharesItsRecordsAndKeepsTheTitleItWasMadeWith) {
    WindowMixedListDataItem item(process(10, "Notes"), window(10, 5, "Before"));
    const WindowMixedListDataItem earlier = item;
    EXPECT_EQ(earlier.window.get(), item.window.get());
    EXPECT_EQ(earlier.process.get(), item.process.get());

    // Redirects the pointer in item alone; earlier still points to the record titled Before.
    item.window = std::make_shared<const Window>(copy(*item.window, "After"));
    EXPECT_EQ(earlier.title(), "Before");
    EXPECT_EQ(item.title(), "After");
}

TEST(TabMixedListDataItem, SearchesTheProcessNameAndTheTabTitle) {
    TabMixedListDataItem item(process(10, "Safari"), window(10, 5, "Window"), testing::tab(10, 5, "Docs"));

    // The tab's title is shown, not its window's. With exactly two attributes, tabTitle and
    // processName, the window's title cannot be searched through a tab.
    EXPECT_EQ(item.title(), "Docs");
    EXPECT_DOUBLE_EQ(item.weight(), 1.1);
    EXPECT_DOUBLE_EQ(item.bonus(), 0.5);
    auto attributes = item.searchableAttributes();
    ASSERT_EQ(attributes.size(), 2u);
    EXPECT_EQ(attributes.at("tabTitle").text().string(), "Docs");
    EXPECT_EQ(attributes.at("processName").text().string(), "Safari");
}

struct BonusCase {
    const char* name;
    const char* url;
    double bonus;
};

// GoogleTest finds this function by argument-dependent lookup, so it must stay in the namespace of
// BonusCase. Failures then print the case name instead of the object's bytes.
void PrintTo(const BonusCase& c, std::ostream* os) {
    *os << c.name;
}

class InstalledApplicationBonus : public ::testing::TestWithParam<BonusCase> {};

TEST_P(InstalledApplicationBonus, DependsOnTheSecondPathComponentOnly) {
    InstalledApplicationMixedListDataItem item(InstalledApplication{GetParam().url, "Editor", {}, {}});
    EXPECT_DOUBLE_EQ(item.bonus(), GetParam().bonus) << GetParam().url;
    EXPECT_DOUBLE_EQ(item.weight(), 1.0);
}

// The root slash counts as the first path component. /Applications/Utilities/Console.app/ has
// Applications second and gets 0.2, while /Users/someone/Applications/Tool.app/ has Users second
// and gets 0. /Users/../Applications/ counts as /Applications/, so the dots are resolved before
// the comparison. Case matters, and a bare root has no second component, so both of those give 0.
INSTANTIATE_TEST_SUITE_P(
    Locations,
    InstalledApplicationBonus,
    ::testing::Values(BonusCase{"applications", "file:///Applications/Editor.app/", 0.2},
                      BonusCase{"applicationsSubfolder", "file:///Applications/Utilities/Console.app/", 0.2},
                      BonusCase{"homeApplications", "file:///Users/someone/Applications/Tool.app/", 0.0},
                      BonusCase{"systemApplications", "file:///System/Applications/Editor.app/", 0.0},
                      BonusCase{"lowerCase", "file:///applications/Tool.app/", 0.0},
                      BonusCase{"dotDot", "file:///Users/../Applications/Tool.app/", 0.2},
                      BonusCase{"root", "file:///", 0.0}),
    [](const ::testing::TestParamInfo<BonusCase>& info) { return std::string(info.param.name); });

TEST(InstalledApplicationMixedListDataItem, SearchesTheApplicationName) {
    // Two applications share a name but not a folder, to show that the location affects neither
    // title nor searchable text.
    InstalledApplicationMixedListDataItem a(
        InstalledApplication{"file:///Applications/Notes.app/", "Notes", {}, {}});
    InstalledApplicationMixedListDataItem b(
        InstalledApplication{"file:///Other/Notes.app/", "Notes", {}, {}});

    EXPECT_EQ(a.title(), "Notes");
    auto attributes = a.searchableAttributes();
    ASSERT_EQ(attributes.size(), 1u);
    EXPECT_EQ(attributes.at("applicationName"), b.searchableAttributes().at("applicationName"));
    EXPECT_EQ(a.title(), b.title());
}

}  // namespace
}  // namespace velmar
