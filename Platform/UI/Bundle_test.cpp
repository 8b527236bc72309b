/*
 * Checks bundles on disk, the bundles registered for libraries, image resources and property
 * lists. The bundle tests each work in a temporary folder that the fixture clears before and
 * after. A registered library would outlive its test, so the fixture takes that entry back too.
 * The property list test needs no files and stands outside the fixture.
 */
#include "Platform/UI/Bundle.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Platform/UI/Image.h"
#include "Platform/UI/ImageDecoders.h"
#include "Platform/UI/PropertyList.h"

namespace platform::ui {
namespace {

namespace fs = std::filesystem;

class BundleTest : public ::testing::Test {
protected:
    BundleTest() {
        // The process id and the test's name keep runs apart that go on at the same time. Clearing
        // the folder first removes what an earlier run with the same id may have left.
        root = fs::temp_directory_path() / ("velmar-bundle-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
    }
    ~BundleTest() override {
        // Runs after each test, including those that registered nothing.
        Bundle::unregisterLibrary("Application");
        fs::remove_all(root);
    }
    void write(const fs::path& path, const std::string& contents) {
        // An ofstream does not create folders, so they are made first. The stream is a temporary
        // and closes at the end of its statement, so the file is complete on return.
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << contents;
    }
    fs::path root;
};

TEST_F(BundleTest, ReadsTheInformationDictionaryAndFindsResourcesByNameAndExtension) {
    auto bundle =
        Bundle::create((root / "Velmar.app").string(), {{"CFBundleIdentifier", "com.hestovar.velmar"},
                                                        {"CFBundleDisplayName", "Velmar"},
                                                        {"CFBundleShortVersionString", "2.1"}});
    // Written after the bundle was made, so the lookups below must find a file that was not there
    // at its creation.
    write(root / "Velmar.app/Contents/Resources/PostOnboardingInstalled.html", "<h1>Hi</h1>");

    EXPECT_EQ(bundle.bundleIdentifier(), "com.hestovar.velmar");
    ASSERT_NE(bundle.objectForInfoDictionaryKey("CFBundleShortVersionString"), nullptr);
    EXPECT_EQ(*bundle.objectForInfoDictionaryKey("CFBundleShortVersionString")->asString(), "2.1");
    EXPECT_EQ(bundle.objectForInfoDictionaryKey("NSHumanReadableCopyright"), nullptr);

    // The extension may be given with or without its dot; both must lead to the same file.
    auto withDot = bundle.urlForResource("PostOnboardingInstalled", ".html");
    auto withoutDot = bundle.urlForResource("PostOnboardingInstalled", "html");
    ASSERT_TRUE(withDot && withoutDot);
    EXPECT_EQ(*withDot, *withoutDot);
    EXPECT_TRUE(withDot->isFileURL());
    EXPECT_FALSE(bundle.urlForResource("PostOnboardingNotInstalled", "html"));
}

TEST_F(BundleTest, ALibraryUsesItsOwnBundleOnceRegisteredElseTheMainOne) {
    auto own = Bundle::create((root / "Application.bundle").string(), {{"CFBundleIdentifier", "library"}});
    // Has to come before the registration, as it shows the fallback to the main bundle.
    EXPECT_EQ(Bundle::forLibrary("Application"), Bundle::main());
    Bundle::registerLibrary("Application", own);
    EXPECT_EQ(Bundle::forLibrary("Application").bundleIdentifier(), "library");
}

TEST_F(BundleTest, ImageResourcesAreFoundByNameAndReadOnlyWhenNeeded) {
    auto bundle = Bundle::create((root / "Velmar.app").string(), {});
    platform::Image pixels = platform::Image::fromPixels(2, 1, {0xFFFF0000, 0x800000FF});
    ASSERT_TRUE(writePAMFile(pixels, (root / "Velmar.app/Contents/Resources/menubar.pam").string()));

    auto image = bundle.imageForResource("menubar");
    ASSERT_TRUE(image);
    // Finding the image reads nothing. The size and two calls of bitmap() then add up to a single
    // read, so the pixels must be kept after the first.
    EXPECT_EQ(image->fileReadCount(), 0);
    EXPECT_EQ(image->size(), Size(2, 1));
    ASSERT_TRUE(image->bitmap());
    EXPECT_EQ(*image->bitmap(), pixels);
    EXPECT_EQ(image->fileReadCount(), 1);
    EXPECT_EQ(bundle.imageForResource("missing"), nullptr);
}

TEST(PropertyList, ReadsWhatItWritesAndReportsWhatItCannotRead) {
    // The ampersand and angle brackets test the escaping: written as they are, they would break
    // the XML.
    PropertyValue::Dictionary entry{
        {"Name", "spdlog"}, {"URL", "https://github.com/gabime/spdlog"}, {"License", "MIT & more <x>"}};
    PropertyValue value(
        PropertyValue::Array{entry, PropertyValue::Dictionary{{"count", 3}, {"ratio", 0.5}, {"on", true}}});
    auto read = readPropertyList(writePropertyList(value));
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, value);

    std::string error;
    // A key without a value after it must be refused with a reason. The next malformed text, an
    // unclosed string, is read without an error argument, which is optional.
    EXPECT_FALSE(readPropertyList("<plist><dict><key>a</key></dict></plist>", &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(readPropertyList("<plist><array><string>x</array></plist>"));
    // The declaration and the comment must be skipped, and <array/> must be read as an empty
    // array, not as a missing value.
    auto withComments = readPropertyList("<?xml version=\"1.0\"?><!-- c --><plist><array/></plist>");
    ASSERT_TRUE(withComments);
    EXPECT_TRUE(withComments->asArray()->empty());
}

}  // namespace
}  // namespace platform::ui
