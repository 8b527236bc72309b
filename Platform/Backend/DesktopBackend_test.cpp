/*
 * Pins down how a desktop backend is picked from the command line and an environment string, and
 * what starting one reports. The choice is tested as a table run through choose(), where each row
 * gives the inputs with the expected kind and error. Starting is tested by calling start() and
 * then asking realDesktop() what is left behind. Errors are compared as whole strings, so
 * rewording a message in the backend breaks these tests.
 */
#include "Platform/Backend/DesktopBackend.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform::backend {
namespace {

// An empty error means the choice is accepted. Each row that expects an error also expects
// Kind::headless, so a refused name never selects x11.
struct ChoiceCase {
    std::vector<const char*> arguments;  // after the program name
    const char* environment;
    Kind kind;
    std::string error;
};

TEST(DesktopBackendChoice, TheFlagWinsOverTheEnvironmentAndUnknownNamesAreRefusedByName) {
    // An unset and an empty environment count alike, and names are case-sensitive. A bare
    // "--platform" is an error even though the environment names a valid backend, while
    // "--platformx11" is not taken as the flag at all.
    const std::vector<ChoiceCase> cases = {
        {{}, nullptr, Kind::headless, ""},
        {{}, "", Kind::headless, ""},
        {{}, "x11", Kind::x11, ""},
        {{"--platform=x11"}, nullptr, Kind::x11, ""},
        {{"--scene", "a.json", "--platform", "x11"}, nullptr, Kind::x11, ""},
        {{"--platform=headless"}, "x11", Kind::headless, ""},
        {{"--platform=wayland"},
         nullptr,
         Kind::headless,
         "Unknown platform \"wayland\" in --platform (headless or x11)"},
        {{}, "X11", Kind::headless, "Unknown platform \"X11\" in VELMAR_PLATFORM (headless or x11)"},
        {{"--platform"}, "x11", Kind::headless, "--platform needs a value (headless or x11)"},
        {{"--platformx11"}, nullptr, Kind::headless, ""},
    };
    for (const auto& item : cases) {
        // Element 0 stands for the program name, so a row without arguments gives a count of 1.
        // The array has no closing null pointer; the count alone marks its end.
        std::vector<const char*> argv = {"velmar"};
        argv.insert(argv.end(), item.arguments.begin(), item.arguments.end());
        Choice choice = choose(static_cast<int>(argv.size()), argv.data(), item.environment);
        std::string shown = ::testing::PrintToString(item.arguments) + " env " +
                            (item.environment ? item.environment : "(unset)");
        EXPECT_EQ(choice.kind, item.kind) << shown;
        EXPECT_EQ(choice.error, item.error) << shown;
    }
}

TEST(DesktopBackendChoice, StartingTheHeadlessDesktopLeavesNoRealDesktopAndAnUnreachableServerIsAnError) {
    // An empty string from start() means success.
    EXPECT_EQ(start(Kind::headless), "");
    EXPECT_EQ(realDesktop(), nullptr);
    // A display number no server uses: the connection fails at once, with the display named.
    std::string error = start(Kind::x11, {"unix:65533", {}});
    EXPECT_EQ(error, "Cannot connect to the X server at \"unix:65533\"");
    EXPECT_EQ(realDesktop(), nullptr);
}

}  // namespace
}  // namespace platform::backend
