/*
 * Runs the getter against database files in a temporary home, so the path, the query and the
 * SQLite codes are put to use together. A test places a file at the database path, or leaves it
 * empty, then subscribes and checks what was delivered. The line the tests guard is between an
 * answer, which may be an empty list, and a failure, which carries a SQLite code. The later ones
 * check side effects: nothing written, no descriptor left open, and no lookup before a
 * subscription.
 */
#include "TrackingIdentifier/QuarantineQueryItemsGetter.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "TrackingIdentifier/Testing/TemporaryHome.h"

namespace parvane {
namespace {

using platform::QueryItem;
using testing::QuarantineEvent;
using testing::TemporaryHome;
using QueryItems = std::vector<QueryItem>;

// What one subscription delivered, and whether it delivered before `subscribe` returned.
struct Outcome {
    // An empty list is an answer; nullopt means that no success was delivered.
    std::optional<QueryItems> items;
    std::optional<QuarantineQueryItemsGetterError> error;
    int deliveries = 0;
};

// The callbacks write into a local by reference, so this works only with a getter that delivers
// before subscribe returns; a later delivery would write to an object that is gone.
Outcome lookUp(GetsDownloadQueryItems& getter) {
    Outcome outcome;
    getter.getDownloadQueryItems().subscribe(
        [&](const QueryItems& items) {
            outcome.items = items;
            ++outcome.deliveries;
        },
        [&](const rx::Error& error) {
            outcome.error = rx::errorCase<QuarantineQueryItemsGetterError>(error);
            ++outcome.deliveries;
        });
    return outcome;
}

// Reads /proc, so it needs Linux. The iteration holds a descriptor of its own, which is counted
// too, so compare two results rather than trust one as a total.
std::size_t openFileDescriptors() {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        ++count;
    }
    return count;
}

// Contains the text that the query's like pattern looks for, so a row with this URL matches; tests
// append the query items.
const std::string app = "https://downloads.hestovar.com/com.hestovar.Velmar.zip";

struct AnswerCase {
    const char* name;
    std::vector<QuarantineEvent> events;
    QueryItems expected;
};

class QuarantineQueryItemsGetterTest : public ::testing::Test {
protected:
    TemporaryHome home_;
    QuarantineQueryItemsGetter getter_;
};

TEST_F(QuarantineQueryItemsGetterTest, AnswersFromTheDatabaseAreSuccesses) {
    // In the first case the stamps are 100, 300, 200 and 400. The row at 400 does not match the
    // pattern, so 300 wins, though it was written second. In the decoding case t%69d becomes tid,
    // and a%20b%2Bc+d becomes "a b+c+d"; mode has no equals sign, so it has no value, which
    // differs from an empty one.
    const std::vector<AnswerCase> cases = {
        {"the most recent matching event wins, whatever the row order",
         {{"a", 100, app + "?tid=OLD"},
          {"b", 300, app + "?tid=NEW&campaign=C1"},
          {"c", 200, app + "?tid=MIDDLE"},
          {"d", 400, std::string("https://elsewhere.example/other.zip?tid=OTHER")}},
         {{"tid", "NEW"}, {"campaign", "C1"}}},
        {"the pattern ignores ASCII case",
         {{"a", 1, std::string("https://x.example/COM.HESTOVAR.VELMAR.zip?tid=T1")}},
         {{"tid", "T1"}}},
        {"no matching event", {{"a", 1, std::string("https://elsewhere.example/a.zip?tid=T1")}}, {}},
        {"an empty table", {}, {}},
        {"an event without a query", {{"a", 1, app}}, {}},
        {"an event whose URL is not a URL", {{"a", 1, app + " ?tid=T1"}}, {}},
        {"percent-encoded names and values are decoded, '+' stays",
         {{"a", 1, app + "?t%69d=a%20b%2Bc+d&campaign=%E2%82%AC&mode"}},
         {{"tid", "a b+c+d"}, {"campaign", "\u20ac"}, {"mode", std::nullopt}}},
        {"query items keep their order and duplicates",
         {{"a", 1, app + "?tid&tid=T2&TID=T3"}},
         {{"tid", std::nullopt}, {"tid", "T2"}, {"TID", "T3"}}},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // Relies on each write replacing the previous case's rows: the one stamped 300 would
        // otherwise beat the next case's, stamped 1.
        home_.writeDatabase(testCase.events);
        const auto outcome = lookUp(getter_);
        EXPECT_EQ(outcome.deliveries, 1);
        ASSERT_TRUE(outcome.items) << (outcome.error ? outcome.error->what() : "");
        EXPECT_EQ(*outcome.items, testCase.expected);
    }
}

TEST_F(QuarantineQueryItemsGetterTest, AMissingDatabaseFailsAndIsNeverCreated) {
    // The home is new for this test, so neither the file nor its folder exists yet.
    const auto outcome = lookUp(getter_);
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->code(), SQLITE_CANTOPEN);
    // The code alone cannot tell this from a FIFO at the same path, which also gives
    // SQLITE_CANTOPEN; the flag can.
    EXPECT_TRUE(outcome.error->databaseMissing());
    EXPECT_FALSE(std::filesystem::exists(home_.databasePath()));
    EXPECT_FALSE(std::filesystem::exists(home_.databasePath().parent_path()));

    // The same with the folder present: still nothing is created in it.
    std::filesystem::create_directories(home_.databasePath().parent_path());
    const auto inFolder = lookUp(getter_);
    ASSERT_TRUE(inFolder.error);
    EXPECT_EQ(inFolder.error->code(), SQLITE_CANTOPEN);
    EXPECT_TRUE(inFolder.error->databaseMissing());
    EXPECT_TRUE(std::filesystem::is_empty(home_.databasePath().parent_path()));
}

TEST_F(QuarantineQueryItemsGetterTest, ADatabaseThatCannotBeQueriedFailsWithTheSQLiteCode) {
    struct FailureCase {
        const char* name;
        std::function<void()> prepare;
        int code;
    };
    // The first two fail while preparing, because SQLite takes an empty file for a database
    // without tables. The file of x's fails on its header, which SQLite reads after opening. The
    // FIFOs are turned away by the file type check before SQLite sees them.
    const std::vector<FailureCase> cases = {
        {"a database without the events table", [&] { home_.execute("create table Other (x);"); },
         SQLITE_ERROR},
        {"an empty file",
         [&] {
             std::filesystem::create_directories(home_.databasePath().parent_path());
             std::ofstream(home_.databasePath()).flush();
         },
         SQLITE_ERROR},
        {"a file that is not a database",
         [&] {
             std::filesystem::create_directories(home_.databasePath().parent_path());
             std::ofstream(home_.databasePath()) << std::string(4096, 'x');
         },
         SQLITE_NOTADB},
        // Opening a FIFO would wait for a writer for ever, at every start.
        {"a FIFO",
         [&] {
             std::filesystem::create_directories(home_.databasePath().parent_path());
             // A failed ASSERT leaves this lambda but not the test, which would go on to the
             // lookup.
             ASSERT_EQ(::mkfifo(home_.databasePath().c_str(), 0600), 0);
         },
         SQLITE_CANTOPEN},
        {"a link to a FIFO",
         [&] {
             std::filesystem::create_directories(home_.databasePath().parent_path());
             const auto fifo = home_.databasePath().parent_path() / "fifo";
             // mkfifo fails when the name is taken; remove does nothing when it is free.
             std::filesystem::remove(fifo);
             ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
             // The getter calls stat, which follows links, so it judges the FIFO and not the link.
             std::filesystem::create_symlink(fifo, home_.databasePath());
         },
         SQLITE_CANTOPEN},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // The path has to be free before each case, since mkfifo and create_symlink do not replace
        // what is there.
        home_.removeDatabase();
        testCase.prepare();
        const auto outcome = lookUp(getter_);
        EXPECT_EQ(outcome.deliveries, 1);
        ASSERT_TRUE(outcome.error);
        EXPECT_EQ(outcome.error->errorCase(), QuarantineQueryItemsGetterError::Case::SQLError);
        EXPECT_EQ(outcome.error->code(), testCase.code);
        EXPECT_FALSE(outcome.error->databaseMissing()) << "it is there";
    }
}

TEST_F(QuarantineQueryItemsGetterTest, ADatabaseLockedByAnotherConnectionIsAFailureNotAnEmptyAnswer) {
    home_.writeDatabase({{"a", 1, app + "?tid=T1"}});
    {
        // Held to the end of this block. The getter sets no busy timeout, so SQLite reports the
        // lock at once instead of waiting.
        TemporaryHome::ExclusiveLock lock(home_);
        const auto outcome = lookUp(getter_);
        ASSERT_TRUE(outcome.error);
        EXPECT_EQ(outcome.error->code(), SQLITE_BUSY);
    }
    EXPECT_EQ(lookUp(getter_).items, (QueryItems{{"tid", "T1"}}));
}

TEST_F(QuarantineQueryItemsGetterTest, AReadErrorWhileSteppingIsAFailureNotAnEmptyAnswer) {
    home_.writeDatabase({{"a", 1, app + "?tid=T1"}});
    // Page 1 holds the schema, so the statement prepares; page 2, the events table, is damaged.
    {
        // Opening with in and out keeps the contents; out alone would empty the file, which would
        // then fail at preparing and not at stepping.
        std::fstream file(home_.databasePath(), std::ios::in | std::ios::out | std::ios::binary);
        // With pages of 4096 bytes, page 2 begins at byte 4096, and the garbage covers it up to
        // byte 8191.
        file.seekp(4096);
        const std::string garbage(4096, '\xff');
        file.write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
    }
    const auto outcome = lookUp(getter_);
    ASSERT_TRUE(outcome.error);
    // The low byte of a SQLite code is its primary code: an extended one such as 267 is 256 + 11,
    // and the mask leaves 11, SQLITE_CORRUPT.
    EXPECT_EQ(outcome.error->code() & 0xff, SQLITE_CORRUPT);
}

TEST_F(QuarantineQueryItemsGetterTest, LooksUpOnEachSubscriptionAndNotBefore) {
    const auto single = getter_.getDownloadQueryItems();  // no database yet
    home_.writeDatabase({{"a", 1, app + "?tid=T1"}});
    std::optional<QueryItems> first;
    single.subscribe([&](const QueryItems& items) { first = items; });
    EXPECT_EQ(first, (QueryItems{{"tid", "T1"}}));

    // Stamp 2 beats stamp 1, so a second lookup gives T2, while a remembered result would still
    // give T1.
    home_.insert({"b", 2, app + "?tid=T2"});
    std::optional<QueryItems> second;
    single.subscribe([&](const QueryItems& items) { second = items; });
    EXPECT_EQ(second, (QueryItems{{"tid", "T2"}}));
}

std::string fileBytes(const std::filesystem::path& file) {
    std::ifstream stream(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
}

TEST_F(QuarantineQueryItemsGetterTest, NeverWritesTheDatabase) {
    home_.writeDatabase({{"a", 1, app + "?tid=T1"}});
    const auto before = fileBytes(home_.databasePath());
    // The lookup now has to manage with read permission. The byte comparison below still counts
    // where permissions are not enforced, as for root.
    std::filesystem::permissions(home_.databasePath(), std::filesystem::perms::owner_read);

    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(lookUp(getter_).items, (QueryItems{{"tid", "T1"}}));
    }
    EXPECT_EQ(fileBytes(home_.databasePath()), before);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(home_.databasePath().parent_path()),
                            std::filesystem::directory_iterator()),
              1);  // no journal or other file beside it
}

TEST_F(QuarantineQueryItemsGetterTest, LeavesNoConnectionOpenAfterAnyRun) {
    const auto descriptorsBefore = openFileDescriptors();
    // Each round leaves the lookup by three ways: before opening, with a connection but no
    // statement, and with both. SQLite refuses to close a connection whose statement is not
    // finalized, so a wrong order of cleanup would show here as well.
    for (int i = 0; i < 10; ++i) {
        home_.removeDatabase();
        EXPECT_TRUE(lookUp(getter_).error);  // no file
        home_.execute("create table Other (x);");
        EXPECT_TRUE(lookUp(getter_).error);  // no table
        home_.writeDatabase({{"a", 1, app + "?tid=T1"}});
        EXPECT_TRUE(lookUp(getter_).items);
    }
    EXPECT_EQ(openFileDescriptors(), descriptorsBefore);
}

TEST_F(QuarantineQueryItemsGetterTest, TheDatabaseIsFoundThroughTheCurrentHome) {
    home_.writeDatabase({{"a", 1, app + "?tid=T1"}});
    EXPECT_EQ(lookUp(getter_).items, (QueryItems{{"tid", "T1"}}));

    // The same getter_ is asked again, so the path has to be expanded at each lookup and not when
    // the getter is built.
    TemporaryHome otherHome;  // HOME now points at a home without a database
    EXPECT_EQ(lookUp(getter_).error->code(), SQLITE_CANTOPEN);
}

}  // namespace
}  // namespace parvane
