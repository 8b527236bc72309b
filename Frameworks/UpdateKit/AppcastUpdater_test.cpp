// The updater compares the running version with the newest one a local appcast lists and says so in
// an alert; anything wrong with the appcast or its address is a failed check, never a crash, and
// nothing is downloaded or written.

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

#include "Frameworks/UpdateKit/AppcastUpdater.h"
#include "Platform/Foundation/URL.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Platform/UI/Windows/Alert.h"
#include "Support/Base/Testing/TemporaryFolder.h"
#include "Support/Dispatch/Deterministic.h"

namespace updatekit {
namespace {

using Outcome = AppcastUpdater::Outcome;
using base::testing::writeFile;

// Pairs are compared in both directions and must give opposite results, which also pins the return
// values to exactly -1, 0 and 1.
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
    // These cover each way to be refused: no digits, an empty part, an empty suffix, a stray
    // character, ten digits where nine are allowed, and seventeen parts where sixteen are.
    for (const char* bad : {"", "x", "1.", ".1", "1..2", "1-", "1 2", "9999999999",
                            "1.2.3.4.5.6.7.8.9.10.11.12.13.14.15.16.17"}) {
        EXPECT_FALSE(Version::parse(bad)) << bad;
    }
}

// Gives each test an empty settings store, no earlier alerts, a temporary folder and dispatch
// queues that the test drives itself.
class AppcastUpdaterTest : public ::testing::Test {
protected:
    AppcastUpdaterTest() {
        // The standard defaults belong to the whole process, so they are reset both before and
        // after a test; an address left behind would leak into the next one.
        platform::UserDefaults::resetStandardForTesting(std::nullopt);
        platform::ui::Alert::resetAnswers();
    }
    ~AppcastUpdaterTest() override { platform::UserDefaults::resetStandardForTesting(std::nullopt); }

    // Made directly instead of through forBundle, so each call gives a new updater. The bundle has
    // no appcast address of its own, which leaves the setting as the one source of it.
    std::shared_ptr<AppcastUpdater> updater(const char* version = "0.2.0") {
        auto bundle =
            platform::Bundle::create((folder.path() / "Velmar.app").string(),
                                     {{"CFBundleName", platform::Value(std::string("Velmar"))},
                                      {"CFBundleShortVersionString", platform::Value(std::string(version))}});
        return std::make_shared<AppcastUpdater>(bundle);
    }
    // Goes through a file URL, the form that check accepts, rather than storing the bare path.
    void useAppcastAt(const std::filesystem::path& path) {
        platform::UserDefaults::standard().set(
            AppcastUpdater::appcastURLKey, platform::Value(platform::URL::fileURL(path.string()).absoluteString()));
    }
    void useAppcast(const std::string& contents) {
        writeFile(folder.path() / "appcast.json", contents);
        useAppcastAt(folder.path() / "appcast.json");
    }

    // Queued blocks wait until runUntilIdle, which lets a test look at the state between asking
    // for a check and its answer.
    dispatch::DeterministicScope deterministic;
    base::testing::TemporaryFolder folder;
};

TEST_F(AppcastUpdaterTest, SaysUpToDateOrThatANewerVersionIsAvailable) {
    struct Case {
        std::string appcast;
        Outcome outcome;
        const char* message;
    };
    // The running version is 0.2.0. "0.2" equals it, so the first case is up to date. In the
    // second, 10 beats 9 in the second part while the number 3 and the string "x" are skipped.
    // "0.3-beta" is newer because 3 against 2 decides before the suffix is looked at.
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
        // The same appcast is checked twice, once directly for the outcome and once through the
        // queues for the alert's wording.
        EXPECT_EQ(subject->check().outcome, c.outcome) << c.appcast;
        subject->checkForUpdates();
        dispatch::runUntilIdle();
        ASSERT_FALSE(platform::ui::Alert::presented().empty());
        // Alerts from earlier cases stay in the list, so the latest one is compared.
        EXPECT_EQ(platform::ui::Alert::presented().back().messageText, c.message) << c.appcast;
    }
}

// The addresses fail at different steps: none set, one that is not a file URL, text that is no
// URL, and a file URL whose file cannot be opened. Each of those set must also leave a reason in
// the result.
TEST_F(AppcastUpdaterTest, AnAddressThatIsNotALocalFileFailsTheCheck) {
    auto subject = updater();
    EXPECT_EQ(subject->check().outcome, Outcome::failed);  // no address set
    for (const char* address :
         {"https://example.com/appcast.json", "not a url", "file:///nonexistent/appcast.json"}) {
        platform::UserDefaults::standard().set(AppcastUpdater::appcastURLKey,
                                               platform::Value(std::string(address)));
        auto result = subject->check();
        EXPECT_EQ(result.outcome, Outcome::failed) << address;
        EXPECT_FALSE(result.problem.empty()) << address;
    }
    // A folder can be opened for reading, so this reaches the file type test that follows the
    // open.
    platform::UserDefaults::standard().set(
        AppcastUpdater::appcastURLKey,
        platform::Value(platform::URL::fileURL(folder.path().string()).absoluteString()));
    EXPECT_EQ(subject->check().outcome, Outcome::failed) << "a folder";
}

// The main thread never reads the appcast: the check answers later, from the main queue.
TEST_F(AppcastUpdaterTest, TheAppcastIsReadOffTheMainThreadAndAnsweredLater) {
    useAppcast(R"({"items": [{"version": "0.3"}]})");
    auto subject = updater();
    subject->checkForUpdates();
    // Nothing has run yet, but the count has already risen, since it counts requests and not
    // answers.
    EXPECT_TRUE(platform::ui::Alert::presented().empty());
    EXPECT_EQ(subject->checkCount(), 1);
    dispatch::runUntilIdle();
    ASSERT_EQ(platform::ui::Alert::presented().size(), 1u);
    EXPECT_EQ(platform::ui::Alert::presented().back().messageText, "A newer version of Velmar is available");
}

// A feed that never ends, never starts or stalls is a failed check, within its size and time bounds.
TEST_F(AppcastUpdaterTest, AnEndlessOrStalledFeedFailsTheCheck) {
    // A FIFO stands for a feed whose end depends on its writer.
    const auto fifo = folder.path() / "appcast.fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    auto subject = updater();
    // With no time allowed, the first read that would block ends the check, so the test does not
    // really wait.
    subject->setReadTimeLimit(std::chrono::milliseconds(0));

    // This device has data for every read, so the expired deadline is not consulted and the size
    // limit is what stops it.
    useAppcastAt("/dev/zero");
    auto endless = subject->check();
    EXPECT_EQ(endless.outcome, Outcome::failed);
    EXPECT_THAT(endless.problem, ::testing::HasSubstr("larger than 1 MiB"));

    // With no writer the read reports end of file at once; the check fails on the empty text, not
    // on time.
    useAppcastAt(fifo);
    EXPECT_EQ(subject->check().outcome, Outcome::failed) << "a FIFO nobody writes";

    // A writer that has sent a whole appcast but never finishes: what it sends never ends.
    const int writer = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK);
    // Opened for reading and writing because a non-blocking open for writing alone fails while the
    // FIFO has no reader.
    ASSERT_GE(writer, 0);
    const std::string appcast = R"({"items": [{"version": "0.3"}]})";
    ASSERT_EQ(::write(writer, appcast.data(), appcast.size()), static_cast<ssize_t>(appcast.size()));
    // The bytes received form a complete appcast, yet the open writer means the end has not come,
    // so they are dropped and the check fails on time.
    auto stalled = subject->check();
    EXPECT_EQ(stalled.outcome, Outcome::failed);
    EXPECT_THAT(stalled.problem, ::testing::HasSubstr("did not arrive in time"));

    // The check before has drained the FIFO, so this one finds no data and fails the same way, now
    // through the queues to the alert.
    subject->checkForUpdates();
    dispatch::runUntilIdle();
    ASSERT_FALSE(platform::ui::Alert::presented().empty());
    EXPECT_EQ(platform::ui::Alert::presented().back().messageText, "Updates could not be checked");
    ::close(writer);
}

}  // namespace
}  // namespace updatekit
