/*
 * Runs the whole chain from ParvaneFactory against a temporary home with a real SQLite quarantine
 * database and preferences. A test writes download records, makes a chain with launch(),
 * subscribes through getTID() and then checks the delivered result, the stored preferences and the
 * log. Calling relaunch() on the home and making another chain stands for the next start of the
 * application. The central rule tested is that a completed lookup is final for later chains, even
 * without values, while a failed one is not.
 */
#include "TrackingIdentifier/ParvaneFactory.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <optional>
#include <string>

#include "Platform/Foundation/ApplicationPreferences.h"
#include "Platform/Foundation/SystemLog.h"
#include "Support/Logging/Testing/RecordingLogger.h"
#include "TrackingIdentifier/QuarantineQueryItemsGetterError.h"
#include "TrackingIdentifier/Testing/TIDDataPrinting.h"
#include "TrackingIdentifier/Testing/TemporaryHome.h"

namespace parvane {
namespace {

using platform::Value;
using testing::TemporaryHome;

constexpr const char* kApplicationID = "com.hestovar.Velmar";
// The common start of the matching download records; tests append a query to it.
const std::string downloadURL = "https://hestovar.com/download/com.hestovar.Velmar.dmg";

// The outcome of one subscription. Values and errors both raise the count, so 1 means that exactly
// one of them arrived.
struct TIDDelivery {
    std::optional<TIDData> value;
    std::optional<QuarantineQueryItemsGetterError> error;
    int count = 0;
};

// Captures a local by reference and returns it at once, which relies on the single delivering
// before subscribe returns. Each call is a new subscription.
TIDDelivery getTID(GetsTID& getsTID) {
    TIDDelivery delivery;
    getsTID.getTID().subscribe(
        [&](const TIDData& data) {
            delivery.value = data;
            ++delivery.count;
        },
        [&](const rx::Error& error) {
            delivery.error = rx::errorCase<QuarantineQueryItemsGetterError>(error);
            ++delivery.count;
        });
    return delivery;
}

class ParvaneFactoryTest : public ::testing::Test {
protected:
    // Makes a new chain on each call, while the home, its files and the logger stay the same for
    // the whole test.
    std::shared_ptr<GetsTID> launch() {
        return ParvaneFactory::create("hestovar.com", kApplicationID, logger_);
    }
    std::optional<Value> preference(const char* key) {
        return platform::preferences::copyAppValue(key, kApplicationID);
    }

    TemporaryHome home_;
    std::shared_ptr<logging::RecordingLogger> logger_ = std::make_shared<logging::RecordingLogger>();
};

TEST_F(ParvaneFactoryTest, TheFirstLaunchLooksUpAndStoresAndLaterLaunchesServeTheStoredValues) {
    // Two records match, and the one with the higher number, 20, must win: T1 and not T0. The %20
    // in its campaign has to arrive as a space.
    home_.writeDatabase(
        {{"old", 10, downloadURL + "?tid=T0"}, {"new", 20, downloadURL + "?tid=T1&campaign=C%201&mode=M1"}});
    auto first = launch();
    const auto found = getTID(*first);
    EXPECT_EQ(found.count, 1);
    EXPECT_EQ(found.value, (TIDData{"T1", "C 1", "M1"}));
    EXPECT_EQ(preference("tid_value"), Value("T1"));
    EXPECT_EQ(preference("tid_campaign"), Value("C 1"));
    EXPECT_EQ(preference("tid_mode"), Value("M1"));
    EXPECT_EQ(preference("tid_checked"), Value(true));

    // The next launch: the database has lost the record, and then is gone altogether.
    home_.relaunch();
    // An empty database would give no values if it were searched, so getting T1 again proves that
    // the stored values were served.
    home_.writeDatabase({});
    EXPECT_EQ(getTID(*launch()).value, (TIDData{"T1", "C 1", "M1"}));
    home_.relaunch();
    home_.removeDatabase();
    EXPECT_EQ(getTID(*launch()).value, (TIDData{"T1", "C 1", "M1"}));
}

TEST_F(ParvaneFactoryTest, NoMatchingEventIsStoredAsLookedUpWithoutValues) {
    // The record has a tid, but its URL is on another host, so it must not be used. The lookup
    // itself succeeds, which is why the mark is stored without values.
    home_.writeDatabase({{"other", 10, std::string("https://elsewhere.example/x.dmg?tid=T1")}});
    EXPECT_EQ(getTID(*launch()).value, TIDData{});
    EXPECT_EQ(preference("tid_checked"), Value(true));
    EXPECT_FALSE(preference("tid_value"));

    home_.relaunch();
    home_.writeDatabase({{"late", 30, downloadURL + "?tid=LATE"}});
    EXPECT_EQ(getTID(*launch()).value, TIDData{});  // looked up once per installation
}

TEST_F(ParvaneFactoryTest, AnUnreadableDatabaseStoresNothingAndTheNextLaunchLooksUpAgain) {
    // One way to make the lookup fail, with the SQLite code and the log level expected from it.
    struct Case {
        const char* name;
        std::function<void()> breakDatabase;
        int code;
        logging::Level level;  // no database is the normal case off the platform that keeps one
    };
    const std::vector<Case> cases = {
        {"no database file", [&] { home_.removeDatabase(); }, SQLITE_CANTOPEN, logging::Level::debug},
        {"no events table",
         [&] {
             home_.removeDatabase();
             home_.execute("create table Other (x);");
         },
         SQLITE_ERROR, logging::Level::warning},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        home_.relaunch();
        // Each round ends with a successful lookup that stores the mark. Unless it is removed, the
        // second case would serve stored values and never reach the broken database.
        platform::preferences::setValue("tid_checked", std::nullopt, kApplicationID);
        // Drops the entries of the previous round, so the counts below belong to this case alone.
        logger_->clear();

        testCase.breakDatabase();
        const auto failed = getTID(*launch());
        EXPECT_EQ(failed.count, 1);
        ASSERT_TRUE(failed.error);
        EXPECT_EQ(failed.error->code(), testCase.code);
        EXPECT_FALSE(preference("tid_checked"));
        // Together the two counts say that there is one entry at the expected level and none at
        // another.
        EXPECT_EQ(logger_->count(testCase.level), 1u);
        EXPECT_EQ(logger_->count(), 1u);

        // The failure left no mark, so the next launch looks up again and finds T1 in the repaired
        // database.
        home_.relaunch();
        home_.writeDatabase({{"a", 1, downloadURL + "?tid=T1"}});
        EXPECT_EQ(getTID(*launch()).value, (TIDData{"T1", std::nullopt, std::nullopt}));
        EXPECT_EQ(preference("tid_checked"), Value(true));
    }
}

TEST_F(ParvaneFactoryTest, ADatabaseLockedByAnotherConnectionIsNotStoredAsFinal) {
    home_.writeDatabase({{"a", 1, downloadURL + "?tid=T1"}});
    auto first = launch();
    {
        // The lock lasts until the end of this block; the successful lookup further down depends
        // on its being released there.
        TemporaryHome::ExclusiveLock lock(home_);
        const auto failed = getTID(*first);
        ASSERT_TRUE(failed.error);
        EXPECT_EQ(failed.error->code(), SQLITE_BUSY);
        // A busy database says nothing about its contents, so it must not be recorded as an
        // outcome without values.
        EXPECT_FALSE(preference("tid_checked"));
    }
    // Once the lock is gone, the same process's next subscription finds the values.
    EXPECT_EQ(getTID(*first).value, (TIDData{"T1", std::nullopt, std::nullopt}));
    EXPECT_EQ(preference("tid_value"), Value("T1"));
}

TEST_F(ParvaneFactoryTest, InTheFirstLaunchEachSubscriptionLooksUpAgain) {
    home_.writeDatabase({{"a", 1, downloadURL + "?tid=T1&campaign=C1"}});
    auto getsTID = launch();
    EXPECT_EQ(getTID(*getsTID).value, (TIDData{"T1", "C1", std::nullopt}));

    home_.insert({"b", 2, downloadURL + "?tid=T2&mode=M2"});
    // The result comes from the second lookup alone and so has no campaign, although the
    // preferences still hold C1 from the first. A later launch would therefore read T2, C1, M2.
    EXPECT_EQ(getTID(*getsTID).value, (TIDData{"T2", std::nullopt, "M2"}));
    // Written twice; the campaign of the first run stays, as an absent value removes nothing.
    EXPECT_EQ(preference("tid_value"), Value("T2"));
    EXPECT_EQ(preference("tid_campaign"), Value("C1"));
    EXPECT_EQ(preference("tid_mode"), Value("M2"));
}

TEST_F(ParvaneFactoryTest, EachCreatedChainDecidesAtItsOwnFirstUse) {
    home_.writeDatabase({{"a", 1, downloadURL + "?tid=T1"}});
    // Both chains exist before anything is stored. If the choice were made at creation, both would
    // look up, and the late one would find T2 below.
    auto early = launch();
    auto late = launch();
    EXPECT_EQ(getTID(*early).value->tid, "T1");  // looks up and stores

    // The new record tells the two branches apart: a lookup now gives T2, while the preferences
    // still hold T1.
    home_.insert({"b", 2, downloadURL + "?tid=T2"});
    EXPECT_EQ(getTID(*late).value->tid, "T1");   // first used after the store: stored values
    EXPECT_EQ(getTID(*early).value->tid, "T2");  // still the lookup branch
}

TEST_F(ParvaneFactoryTest, ValuesFromTheURLAreKeptAsText) {
    // The values are percent-encoded in the URL: %22 is a double quote, %3B a semicolon, %7B and
    // %7D are braces, and %E2%82%AC is the euro sign in UTF-8.
    home_.writeDatabase(
        {{"a", 1,
          downloadURL + "?tid=%22%3B%20drop%20table%20x%3B--&campaign=%7B%22a%22%3A1%7D&mode=%E2%82%AC"}});
    const TIDData expected{"\"; drop table x;--", "{\"a\":1}", "\u20ac"};
    EXPECT_EQ(getTID(*launch()).value, expected);
    home_.relaunch();
    home_.removeDatabase();
    EXPECT_EQ(getTID(*launch()).value, expected);
    // Checks the stored kind too: a campaign that looks like a JSON object must remain a text,
    // since the persister reads other kinds as absent.
    EXPECT_TRUE(preference("tid_value")->asText());
    EXPECT_TRUE(preference("tid_campaign")->asText());
}

TEST_F(ParvaneFactoryTest, WithoutADatabaseEveryAskLooksUpButTheFailureIsLoggedOnce) {
    home_.removeDatabase();
    auto getsTID = launch();
    // Each analytics event asks once per tracker.
    for (int ask = 0; ask < 6; ++ask) {
        // All six asks must deliver the error; only the logging is reduced to one entry, not the
        // lookups or their results.
        EXPECT_EQ(getTID(*getsTID).error, QuarantineQueryItemsGetterError::SQLError(SQLITE_CANTOPEN));
    }
    EXPECT_EQ(logger_->count(), 1u);
    EXPECT_TRUE(logger_->contains(logging::Level::debug, "SQLError(code: 14)"));

    // A database that appears and is then locked is news: its failure is logged.
    home_.writeDatabase({});
    {
        // A lock gives code 5 where the missing file gave 14, so it is logged anew. The second ask
        // under the same lock repeats the failure and adds nothing, which brings the total to 2.
        TemporaryHome::ExclusiveLock lock(home_);
        EXPECT_TRUE(getTID(*getsTID).error);
        EXPECT_TRUE(getTID(*getsTID).error);
    }
    EXPECT_EQ(logger_->count(), 2u);
    EXPECT_TRUE(logger_->contains(logging::Level::warning, "SQLError(code: 5)"));
}

TEST_F(ParvaneFactoryTest, WithoutALoggerAFailureGoesToTheSystemLog) {
    // These entries are not tied to one chain, so earlier ones are cleared to let the count of 1
    // stand for this failure alone.
    platform::clearRecentSystemLogEntries();
    // The logger is left out and defaults to null, which selects the system log.
    auto getsTID = ParvaneFactory::create("hestovar.com", kApplicationID);
    EXPECT_TRUE(getTID(*getsTID).error);
    const auto entries = platform::recentSystemLogEntries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].level, platform::SystemLogLevel::debug);  // no database: the normal case
    EXPECT_NE(entries[0].message.find("SQLError(code: 14)"), std::string::npos);
}

}  // namespace
}  // namespace parvane
