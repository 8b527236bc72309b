/*
 * Tests bundles laid out in a temporary folder: reading the dictionary, finding resources, and
 * choosing a library's bundle. The library registry outlives each test, so the fixture clears the
 * entry it may have left.
 */
#include "Platform/Foundation/Bundle.h"
#include "Support/Base/Testing/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace platform {
namespace {

namespace fs = std::filesystem;

class BundleTest : public ::testing::Test {
protected:
    // Does nothing when a test registered no library, so it can run after each one.
    ~BundleTest() override { Bundle::unregisterLibrary("Application"); }
    void write(const fs::path& path, const std::string& contents) {
        base::testing::writeFile(path, contents);
    }

    // Must be declared before root, which is initialised from it; members are built in order of
    // declaration.
    base::testing::TemporaryFolder folder;
    fs::path root = folder.path();
};

TEST_F(BundleTest, ReadsTheInformationDictionaryAndFindsResourcesByNameAndExtension) {
    auto bundle =
        Bundle::create((root / "Velmar.app").string(), {{"CFBundleIdentifier", "com.hestovar.velmar"},
                                                        {"CFBundleDisplayName", "Velmar"},
                                                        {"CFBundleShortVersionString", "2.1"}});
    // Written after the bundle was opened, and still found, since lookups check the disk each
    // time.
    write(root / "Velmar.app/Contents/Resources/PostOnboardingInstalled.html", "<h1>Hi</h1>");

    EXPECT_EQ(bundle.bundleIdentifier(), "com.hestovar.velmar");
    ASSERT_NE(bundle.objectForInfoDictionaryKey("CFBundleShortVersionString"), nullptr);
    EXPECT_EQ(*bundle.objectForInfoDictionaryKey("CFBundleShortVersionString")->asText(), "2.1");
    EXPECT_EQ(bundle.objectForInfoDictionaryKey("NSHumanReadableCopyright"), nullptr);

    auto withDot = bundle.urlForResource("PostOnboardingInstalled", ".html");
    auto withoutDot = bundle.urlForResource("PostOnboardingInstalled", "html");
    // Both must hold a value before they are dereferenced below.
    ASSERT_TRUE(withDot && withoutDot);
    EXPECT_EQ(*withDot, *withoutDot);
    EXPECT_TRUE(withDot->isFileURL());
    EXPECT_FALSE(bundle.urlForResource("PostOnboardingNotInstalled", "html"));
}

TEST_F(BundleTest, ALibraryUsesItsOwnBundleOnceRegisteredElseTheMainOne) {
    auto own = Bundle::create((root / "Application.bundle").string(), {{"CFBundleIdentifier", "library"}});
    // Checked before registering, to show that the fallback applies until then. Bundles compare by
    // path.
    EXPECT_EQ(Bundle::forLibrary("Application"), Bundle::main());
    Bundle::registerLibrary("Application", own);
    EXPECT_EQ(Bundle::forLibrary("Application").bundleIdentifier(), "library");
}

}  // namespace
}  // namespace platform
