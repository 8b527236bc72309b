// The install choice of the post-onboarding window and the end of the tutorial: what each state of
// the checkboxes does to the installer, the login items and the events, and a failed install that
// is told to the user.

#include <gtest/gtest.h>

#include <ostream>

#include "Application/PostOnboarding/InstallChoice.h"
#include "Application/Tutorial/Testing/EndStageServices.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/LoginItems/LoginItems.h"
#include "Platform/UI/Testing/UIKitTest.h"
#include "Platform/UI/Windows/Alert.h"
#include "Support/Base/Testing/TemporaryFolder.h"

namespace velmar {
namespace {

// The fields up to installResult are inputs, the later ones the outcome the test expects. The rows
// fill them by position, so a field added in the middle shifts every value after it.
struct InstallChoiceCase {
    // Becomes the suffix of the test's name, so it must be unique among the rows and hold only
    // letters, digits or underscores.
    std::string name;
    bool installChecked;
    bool startAtLoginChecked;
    bool alreadyALoginItem;
    InstallsApplicationResult installResult;
    int installerCalls;
    // Compared whole and in order, so an extra event fails the row as well. The rows that tick the
    // install box expect none.
    std::vector<std::string> events;
    bool loginItemAfter;
    bool userTold;

    // GoogleTest finds this by argument-dependent lookup and prints the row's name in a failure
    // instead of the bytes of the struct.
    friend void PrintTo(const InstallChoiceCase& c, std::ostream* os) { *os << c.name; }
};

// WithParamInterface adds just the parameter, because UIKitTest already brings GoogleTest's own
// Test base.
class InstallChoiceTest : public platform::ui::UIKitTest,
                          public ::testing::WithParamInterface<InstallChoiceCase> {
protected:
    // The members are built before this body runs, so folder is ready although it is declared
    // below.
    InstallChoiceTest() {
        platform::loginitems::setAutostartFolderForTesting(folder.path() / "autostart");
        platform::ui::Alert::resetAnswers();
    }
    // Both settings are static and would leak into the next test. The body runs before the members
    // are destroyed, so the autostart override is gone before its folder is.
    ~InstallChoiceTest() override {
        platform::loginitems::setAutostartFolderForTesting(std::nullopt);
        platform::ui::Alert::resetAnswers();
    }
    // Must stay above services, whose initialiser reads folder.path(): members are built in the
    // order of their declaration.
    base::testing::TemporaryFolder folder;
    // The application runs from a Downloads folder.
    testing::EndStageServices services{
        platform::Bundle::create((folder.path() / "Downloads" / "Velmar.app").string(), {}).url()};
};

TEST_P(InstallChoiceTest, AppliesTheChoiceAndReportsIt) {
    const auto& c = GetParam();
    if (c.alreadyALoginItem) {
        // Uses the same startup manager that apply() gets, so the choice meets an item that is
        // already there.
        services.startupManager->setStartAtLogin(true);
    }
    // Has to be set before apply(). In the rows with no installer call the value is only a filler.
    services.installer->result = c.installResult;
    // Only the growth of this list is checked later, so alerts that are already in it do no harm.
    const auto alertsBefore = platform::ui::Alert::presented().size();
    InstallChoice::apply({std::make_shared<logging::NullLogger>(), services.installer,
                          services.startupManager, services.analytics},
                         c.installChecked, c.startAtLoginChecked);
    // An ASSERT, so that a wrong count ends the test before calls[0] could be read from an empty
    // list.
    ASSERT_EQ(static_cast<int>(services.installer->calls.size()), c.installerCalls);
    if (c.installerCalls > 0) {
        // The install rows leave the start-at-login box unticked, yet the option is expected: the
        // install choice includes start at login.
        EXPECT_EQ(services.installer->calls[0],
                  (std::set<InstallsApplicationOption>{InstallsApplicationOption::startAtLogin}));
    }
    EXPECT_EQ(services.analytics->names(), c.events);
    EXPECT_EQ(services.startupManager->isStartAtLoginEnabled(), c.loginItemAfter);
    // Catches a duplicate that the yes-or-no check above would miss: StartAtLoginAlreadyThere
    // begins with one item, asks for it again and must still end with one.
    EXPECT_EQ(services.startupManager->loginItemsSnapshot().size(), c.loginItemAfter ? 1u : 0u)
        << "added once";
    const auto& alerts = platform::ui::Alert::presented();
    // Stops here on a mismatch, so back() below is not called on an empty list.
    ASSERT_EQ(alerts.size() - alertsBefore, c.userTold ? 1u : 0u);
    if (c.userTold) {
        EXPECT_EQ(alerts.back().messageText, InstallChoice::installFailedMessage);
    }
}

using InstallResult = InstallsApplicationResult;
// The install rows differ only in the installer's answer. With success there is one call, no login
// item and no alert, as the moved copy takes over. With userAuthorizationCanceled or unknownError
// there is one call, one login item and one alert, so start at login survives the failure.
INSTANTIATE_TEST_SUITE_P(
    Cases,
    InstallChoiceTest,
    ::testing::Values(InstallChoiceCase{"StartAtLogin",
                                        false,
                                        true,
                                        false,
                                        InstallResult::success,
                                        0,
                                        {"install_choice_start_at_login"},
                                        true,
                                        false},
                      InstallChoiceCase{"StartAtLoginAlreadyThere",
                                        false,
                                        true,
                                        true,
                                        InstallResult::success,
                                        0,
                                        {"install_choice_start_at_login"},
                                        true,
                                        false},
                      InstallChoiceCase{"SkipRemovesTheItem",
                                        false,
                                        false,
                                        true,
                                        InstallResult::success,
                                        0,
                                        {"install_choice_skip"},
                                        false,
                                        false},
                      InstallChoiceCase{"SkipWithoutAnItem",
                                        false,
                                        false,
                                        false,
                                        InstallResult::success,
                                        0,
                                        {"install_choice_skip"},
                                        false,
                                        false},
                      InstallChoiceCase{"InstallHandsOverToTheMovedCopy",
                                        true,
                                        false,
                                        false,
                                        InstallResult::success,
                                        1,
                                        {},
                                        false,
                                        false},
                      // The faults: a failed install was silent and the chosen start at login was lost.
                      InstallChoiceCase{"InstallCancelled",
                                        true,
                                        false,
                                        false,
                                        InstallResult::userAuthorizationCanceled,
                                        1,
                                        {},
                                        true,
                                        true},
                      InstallChoiceCase{"InstallFailed",
                                        true,
                                        false,
                                        false,
                                        InstallResult::unknownError,
                                        1,
                                        {},
                                        true,
                                        true}),
    [](const ::testing::TestParamInfo<InstallChoiceCase>& info) { return info.param.name; });

}  // namespace
}  // namespace velmar
