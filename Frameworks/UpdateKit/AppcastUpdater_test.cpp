// The updater compares the running version with the newest one a local appcast lists and says so in
// an alert; anything wrong with the appcast or its address is a failed check, never a crash, and
// nothing is downloaded or written.

#include <gtest/gtest.h>

#include <filesystem>

#include "Frameworks/UpdateKit/AppcastUpdater.h"
#include "Platform/Foundation/URL.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Platform/UI/Windows/Alert.h"
#include "Support/Base/Testing/TemporaryFolder.h"

namespace updatekit {
namespace {

using Outcome = AppcastUpdater::Outcome;
using base::testing::writeFile;

TEST(VersionTest, ComparesPartByPart) {
    struct Case {
        const char* a;
        const char* b;
        int order;
    };
    const Case cases[] = {
        {"0.10", "0.9", 1},
        {"1.0", "1", 0},
        {"1.0.0", "1", 0},
        {"1.2-beta", "1.2", -1},
        {"1.2-beta", "1.1", 1},
        {"2", "10", -1},
        {"1.2-alpha", "1.2-beta", -1},
    };
    for (const auto& c : cases) {
        auto a = Version::parse(c.a);
        auto b = Version::parse(c.b);
        ASSERT_TRUE(a && b) << c.a << " " << c.b;
        EXPECT_EQ(Version::compare(*a, *b), c.order) << c.a << " vs " << c.b;
        EXPECT_EQ(Version::compare(*b, *a), -c.order) << c.b << " vs " << c.a;
    }
    for (const char* bad : {"", "x", "1.", ".1", "1..2", "1-", "1 2", "9999999999",
                            "1.2.3.4.5.6.7.8.9.10.11.12.13.14.15.16.17"}) {
        EXPECT_FALSE(Version::parse(bad)) << bad;
    }
}

class AppcastUpdaterTest : public ::testing::Test {
protected:
    AppcastUpdaterTest() {
        platform::UserDefaults::resetStandardForTesting(std::nullopt);
        platform::ui::Alert::resetAnswers();
    }
    ~AppcastUpdaterTest() override { platform::UserDefaults::resetStandardForTesting(std::nullopt); }

    AppcastUpdater updater(const char* version = "0.2.0") {
        auto bundle =
            platform::Bundle::create((folder.path() / "Velmar.app").string(),
                                     {{"CFBundleName", platform::Value(std::string("Velmar"))},
                                      {"CFBundleShortVersionString", platform::Value(std::string(version))}});
        return AppcastUpdater(bundle);
    }
    void useAppcast(const std::string& contents) {
        writeFile(folder.path() / "appcast.json", contents);
        platform::UserDefaults::standard().set(
            AppcastUpdater::appcastURLKey,
            platform::Value(
                platform::URL::fileURL((folder.path() / "appcast.json").string()).absoluteString()));
    }

    base::testing::TemporaryFolder folder;
};

TEST_F(AppcastUpdaterTest, SaysUpToDateOrThatANewerVersionIsAvailable) {
    struct Case {
        std::string appcast;
        Outcome outcome;
        const char* message;
    };
    const Case cases[] = {
        {R"({"items": [{"version": "0.1.9"}, {"version": "0.2"}]})", Outcome::upToDate,
         "Velmar is up to date"},
        {R"({"items": [{"version": "0.10.0"}, {"version": "0.9"}, {"version": 3}, "x"]})",
         Outcome::newerVersionAvailable, "A newer version of Velmar is available"},
        {R"({"items": [{"version": "0.3-beta"}]})", Outcome::newerVersionAvailable,
         "A newer version of Velmar is available"},
        {R"({"items": [{"version": "one"}]})", Outcome::failed, "Updates could not be checked"},
        {R"({"items": {}})", Outcome::failed, "Updates could not be checked"},
        {R"({"items": [)", Outcome::failed, "Updates could not be checked"},
        {std::string(200, '['), Outcome::failed, "Updates could not be checked"},
    };
    for (const auto& c : cases) {
        useAppcast(c.appcast);
        auto subject = updater();
        EXPECT_EQ(subject.check().outcome, c.outcome) << c.appcast;
        subject.checkForUpdates();
        ASSERT_FALSE(platform::ui::Alert::presented().empty());
        EXPECT_EQ(platform::ui::Alert::presented().back().messageText, c.message) << c.appcast;
    }
}

TEST_F(AppcastUpdaterTest, AnAddressThatIsNotALocalFileFailsTheCheck) {
    auto subject = updater();
    EXPECT_EQ(subject.check().outcome, Outcome::failed);  // no address set
    for (const char* address :
         {"https://example.com/appcast.json", "not a url", "file:///nonexistent/appcast.json"}) {
        platform::UserDefaults::standard().set(AppcastUpdater::appcastURLKey,
                                               platform::Value(std::string(address)));
        auto result = subject.check();
        EXPECT_EQ(result.outcome, Outcome::failed) << address;
        EXPECT_FALSE(result.problem.empty()) << address;
    }
    platform::UserDefaults::standard().set(
        AppcastUpdater::appcastURLKey,
        platform::Value(platform::URL::fileURL(folder.path().string()).absoluteString()));
    EXPECT_EQ(subject.check().outcome, Outcome::failed) << "a folder";
}

}  // namespace
}  // namespace updatekit
