/*
 * Drives the store against real files in a temporary folder. A second store on the same folder
 * plays the next launch, because a store keeps what it has read in memory and would not show what
 * the file holds. The fixture clears the recent log entries before each test, so a test can count
 * the errors it causes itself. Two parameterised suites build on the fixture, one for damaged
 * contents and one for files that cannot be read, and the tests at the end check file names, the
 * standard folder and concurrent use without it.
 */
#include "Platform/Foundation/PreferencesStore.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <functional>
#include <thread>
#include <vector>

#include "Platform/Foundation/AtomicFile.h"
#include "Platform/Foundation/JsonNesting.h"
#include "Platform/Foundation/SettingsReader.h"
#include "Platform/Foundation/SystemLog.h"
#include "Support/Base/Testing/TemporaryFolder.h"

namespace platform {
namespace {

using base::testing::readFile;
using base::testing::TemporaryFolder;
using base::testing::writeFile;
using ::testing::HasSubstr;

// The fixture's file() spells this name out again, so the two must change together.
constexpr std::string_view kDomain = "com.example.Notes";

// Sorted, because a directory is listed in no fixed order and the tests compare the whole list.
// Names with a leading dot are included, so a temporary file left behind shows up.
std::vector<std::string> fileNames(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Looks at entries of level error only, so warnings and notices do not count. An empty text is
// found in every message, so `errorsMentioning("")` returns all errors.
std::vector<SystemLogEntry> errorsMentioning(std::string_view text) {
    std::vector<SystemLogEntry> found;
    for (auto& entry : recentSystemLogEntries()) {
        if (entry.level == SystemLogLevel::error && entry.message.find(text) != std::string::npos) {
            found.push_back(entry);
        }
    }
    return found;
}

class PreferencesStoreTest : public ::testing::Test {
protected:
    // The entries belong to the process and not to a store, so those of an earlier test would
    // otherwise be counted here.
    void SetUp() override { clearRecentSystemLogEntries(); }

    // Two levels below the temporary folder, so that a test can check both folders the store has
    // to make.
    std::filesystem::path folder() const { return temporary.path() / "config" / "defaults"; }
    std::filesystem::path file() const { return folder() / "com.example.Notes.json"; }

    TemporaryFolder temporary;
};

TEST_F(PreferencesStoreTest, ValuesOfEveryKindSurviveTheNextLaunch) {
    const Value::Dictionary nested{{"caseName", "relative"}, {"widthScale", 0.5}};
    {
        // Each call writes its change through at once, so nothing here depends on the store's
        // destructor.
        PreferencesStore store(folder());
        EXPECT_TRUE(store.setValue(kDomain, "flag", true));
        EXPECT_TRUE(store.setValue(kDomain, "count", 1));
        EXPECT_TRUE(store.setValue(kDomain, "ratio", 1.0));
        EXPECT_TRUE(store.setValue(kDomain, "opacity", 0.35));
        EXPECT_TRUE(store.setValue(kDomain, "name", "Zoë 😀"));
        EXPECT_TRUE(store.setValue(kDomain, "list", Value::List{"a", 2, false}));
        EXPECT_TRUE(store.setValue(kDomain, "size", nested));
        EXPECT_TRUE(store.setValue(kDomain, "gone", "soon"));
        EXPECT_TRUE(store.setValue(kDomain, "gone", std::nullopt));
    }
    PreferencesStore nextLaunch(folder());
    EXPECT_EQ(nextLaunch.value(kDomain, "flag"), Value(true));
    // The integer 1 and the double 1.0 keep their kinds across the file.
    EXPECT_EQ(nextLaunch.value(kDomain, "count"), Value(1));
    EXPECT_EQ(nextLaunch.value(kDomain, "ratio"), Value(1.0));
    EXPECT_EQ(nextLaunch.value(kDomain, "opacity"), Value(0.35));
    EXPECT_EQ(nextLaunch.value(kDomain, "name"), Value("Zoë 😀"));
    EXPECT_EQ(nextLaunch.value(kDomain, "list"), Value(Value::List{"a", 2, false}));
    EXPECT_EQ(nextLaunch.value(kDomain, "size"), Value(nested));
    EXPECT_EQ(nextLaunch.value(kDomain, "gone"), std::nullopt);
    // Eight keys were set and "gone" was removed again, which leaves 7.
    EXPECT_EQ(nextLaunch.values(kDomain).size(), 7u);
    // A domain without a file reads as empty.
    EXPECT_TRUE(nextLaunch.values("com.example.Other").empty());
}

TEST_F(PreferencesStoreTest, FilesArePrivateAndNoTemporaryFileIsLeft) {
    PreferencesStore store(folder());
    ASSERT_TRUE(store.setValue(kDomain, "a", 1));
    // The second write replaces the file, so the mode below is that of a replacement and not just
    // of a first file.
    ASSERT_TRUE(store.setValue(kDomain, "b", 2));

    struct stat info {};
    ASSERT_EQ(::stat(file().c_str(), &info), 0);
    // The mask drops the file type, which st_mode holds as well.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(folder().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    // The parent folder was made by the store too and must be just as private.
    ASSERT_EQ(::stat(folder().parent_path().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    // Comparing the whole listing shows that neither write left its temporary file.
    EXPECT_EQ(fileNames(folder()), std::vector<std::string>{"com.example.Notes.json"});
}

// A save killed between making its temporary file and renaming it leaves the temporary file; the
// next start removes it, and nothing else (another domain's file, a link, a look-alike name).
TEST_F(PreferencesStoreTest, TemporaryFilesLeftByAKilledSaveAreRemovedAtTheNextStart) {
    std::filesystem::create_directories(folder());
    writeFile(file(), R"({"a": 1})");
    // Both names have the form the cleanup looks for: a dot, the file's name, ".tmp-" and six
    // characters.
    const std::vector<std::string> leftovers{".com.example.Notes.json.tmp-a1B2c3", ".com.example.Notes.json.tmp-zzzzzz"};
    for (const auto& name : leftovers) {
        writeFile(folder() / name, R"({"a": 2, "half)");
    }
    const auto elsewhere = temporary.path() / "elsewhere";
    writeFile(elsewhere, "theirs");
    // "Linked" has six characters and so fits the pattern; it must stay because it is a link, and
    // its target must stay unchanged.
    std::filesystem::create_symlink(elsewhere, folder() / ".com.example.Notes.json.tmp-Linked");
    writeFile(folder() / ".com.example.Other.json.tmp-q1w2e3", "other");
    // "toolong1" has eight characters, so this is not taken for a temporary file of a save.
    writeFile(folder() / ".com.example.Notes.json.tmp-toolong1", "kept");

    PreferencesStore nextStart(folder());
    // This first use of the domain runs the cleanup; making the store alone does not touch the
    // folder.
    EXPECT_EQ(nextStart.value(kDomain, "a"), Value(1));
    EXPECT_EQ(fileNames(folder()),
              (std::vector<std::string>{".com.example.Notes.json.tmp-Linked", ".com.example.Notes.json.tmp-toolong1",
                                        ".com.example.Other.json.tmp-q1w2e3", "com.example.Notes.json"}));
    EXPECT_EQ(readFile(elsewhere), "theirs");
}

// The contents are a std::string because one case holds NUL bytes.
struct DamagedCase {
    const char* name;
    std::string contents;
};

// Names the case in a failure instead of dumping the struct's bytes.
void PrintTo(const DamagedCase& c, std::ostream* os) {
    *os << c.name;
}

// Uses WithParamInterface because the fixture already derives from Test, and TestWithParam would
// bring in a second Test base.
class DamagedFileTest : public PreferencesStoreTest, public ::testing::WithParamInterface<DamagedCase> {};

TEST_P(DamagedFileTest, IsReportedKeptAsideAndReadAsEmptyUntilTheNextWrite) {
    const std::string damaged = GetParam().contents;
    writeFile(file(), damaged);

    PreferencesStore store(folder());
    EXPECT_TRUE(store.values(kDomain).empty());

    // The message names the file's path, so this search finds the damage report, and there must be
    // just one.
    auto errors = errorsMentioning(file().string());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_THAT(errors[0].message, HasSubstr("damaged"));
    EXPECT_THAT(errors[0].message, HasSubstr("domain=com.example.Notes"));
    const auto copy = folder() / "com.example.Notes.json.damaged";
    EXPECT_THAT(errors[0].message, HasSubstr("keptAs=" + copy.string()));
    EXPECT_EQ(readFile(copy), damaged);
    // Reading alone never touches the user's file.
    EXPECT_EQ(readFile(file()), damaged);

    // A damaged file, unlike an unreadable one, may be replaced: its contents are already in the
    // copy, which the write must leave alone.
    ASSERT_TRUE(store.setValue(kDomain, "fresh", "value"));
    PreferencesStore nextLaunch(folder());
    EXPECT_EQ(nextLaunch.values(kDomain), (Value::Dictionary{{"fresh", "value"}}));
    EXPECT_EQ(readFile(copy), damaged);
}

// ArrayAtTop and TextAtTop are valid JSON but no objects, and an empty file is no JSON at all;
// both sorts count as damage. The bytes 0xFF and 0xFE never occur in UTF-8. NulBytes passes its
// length, 5 characters and 3 NULs, because the string would otherwise end before the first NUL.
INSTANTIATE_TEST_SUITE_P(
    Contents,
    DamagedFileTest,
    ::testing::Values(DamagedCase{"Truncated", "{\"log.level\": \"debug\", \"NotFirstLa"},
                      DamagedCase{"NotJson", "log.level = debug\n"},
                      DamagedCase{"Empty", ""},
                      DamagedCase{"ArrayAtTop", "[1, 2, 3]"},
                      DamagedCase{"TextAtTop", "\"debug\""},
                      DamagedCase{"IllFormedUtf8", "{\"name\": \"\xff\xfe\"}"},
                      DamagedCase{"NulBytes", std::string("{\"a\":\0\0\0", 8)},
                      // Would exhaust the stack of every walk over the value.
                      DamagedCase{"NestedTooDeeply",
                                  "{\"hotkeys\": " + std::string(20000, '[') + std::string(20000, ']') + "}"},
                      DamagedCase{"NestedTooDeeplyAndCut", "{\"a\": " + std::string(100000, '{')}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PreferencesStoreTest, ADifferentDamageIsKeptBesideTheEarlierCopyAndTheSameOneIsNotCopiedTwice) {
    writeFile(file(), "first damage");
    // Each short-lived store stands for one launch, and asking for the values is what makes it
    // read the file.
    PreferencesStore(folder()).values(kDomain);
    PreferencesStore(folder()).values(kDomain);  // the same damage again: already kept
    writeFile(file(), "second damage");
    PreferencesStore(folder()).values(kDomain);

    EXPECT_EQ(fileNames(folder()),
              (std::vector<std::string>{"com.example.Notes.json", "com.example.Notes.json.damaged",
                                        "com.example.Notes.json.damaged-2"}));
    EXPECT_EQ(readFile(folder() / "com.example.Notes.json.damaged"), "first damage");
    EXPECT_EQ(readFile(folder() / "com.example.Notes.json.damaged-2"), "second damage");
    // One report for each of the three launches: the second finds its copy already there but still
    // says that the file is damaged.
    EXPECT_EQ(errorsMentioning(file().string()).size(), 3u);
}

TEST_F(PreferencesStoreTest, NestingUpToTheLimitIsRead) {
    std::string nested = "1";
    // Starting at 1 wraps the number in 63 arrays; with the file's own object that makes 64
    // levels, exactly the limit.
    for (std::size_t i = 1; i < maximumJsonNesting; ++i) {
        nested = "[" + nested + "]";
    }
    writeFile(file(), "{\"deep\": " + nested + "}");
    PreferencesStore store(folder());
    auto value = store.value(kDomain, "deep");
    ASSERT_TRUE(value.has_value());
    std::size_t depth = 1;  // the file's own object
    // Follows the first item down until a value is no list, adding 63 to the 1 for the object.
    for (const Value* level = &*value; level->asList(); level = &level->asList()->front()) {
        ++depth;
    }
    EXPECT_EQ(depth, maximumJsonNesting);
    EXPECT_TRUE(errorsMentioning("").empty());
}

// A file that is there but cannot be read holds the user's settings all the same: nothing may
// replace it, whatever the program sets while it runs.
struct UnreadableCase {
    const char* name;
    // A function and not a text, because a folder, a FIFO or a link has to be made in the test's
    // own folder at run time.
    std::function<void(const std::filesystem::path&)> make;
    // A part of the log message that tells why the read was refused.
    const char* reason;
};

void PrintTo(const UnreadableCase& c, std::ostream* os) {
    *os << c.name;
}

class UnreadableFileTest : public PreferencesStoreTest,
                           public ::testing::WithParamInterface<UnreadableCase> {};

// Sums up a file so that two summaries can be compared. symlink_status looks at the link itself,
// so a link replaced by a file would show. Only regular files are opened, since opening a FIFO
// would wait for a writer.
std::string describeFile(const std::filesystem::path& path) {
    auto status = std::filesystem::symlink_status(path);
    std::string text = std::to_string(static_cast<int>(status.type()));
    if (status.type() == std::filesystem::file_type::regular) {
        std::ifstream in(path, std::ios::binary);
        // The first 64 bytes and the size are enough here and avoid reading the whole oversized
        // file. A shorter file leaves NULs at the end, the same ones in both summaries.
        std::string start(64, '\0');
        in.read(start.data(), static_cast<std::streamsize>(start.size()));
        text += " " + std::to_string(std::filesystem::file_size(path)) + " " + start;
    }
    return text;
}

TEST_P(UnreadableFileTest, RunsOnDefaultsInMemoryLogsOnceAndLeavesTheFileAsItIs) {
    std::filesystem::create_directories(folder());
    GetParam().make(file());
    const std::string before = describeFile(file());

    PreferencesStore store(folder());
    EXPECT_TRUE(store.values(kDomain).empty());
    // False says that nothing reached the file, though the value can be read back from memory
    // below.
    EXPECT_FALSE(store.setValue(kDomain, "tid_checked", true));
    EXPECT_FALSE(store.setValue(kDomain, "count", 2));
    EXPECT_EQ(store.value(kDomain, "tid_checked"), Value(true));
    EXPECT_EQ(store.value(kDomain, "count"), Value(2));
    // Tries the read again and fails again, which must not disturb the values set meanwhile.
    EXPECT_FALSE(store.synchronize(kDomain));
    EXPECT_EQ(store.value(kDomain, "count"), Value(2));

    auto errors = errorsMentioning("");
    // One failed load, two refused writes and a failed synchronize together leave a single error
    // entry.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_THAT(errors[0].message, HasSubstr("Could not read preferences"));
    EXPECT_THAT(errors[0].message, HasSubstr("domain=com.example.Notes"));
    EXPECT_THAT(errors[0].message, HasSubstr(GetParam().reason));
    EXPECT_EQ(describeFile(file()), before);
    // No damaged copy appears either, since there were no contents to copy.
    EXPECT_EQ(fileNames(folder()), std::vector<std::string>{"com.example.Notes.json"});
}

INSTANTIATE_TEST_SUITE_P(
    Kinds,
    UnreadableFileTest,
    ::testing::Values(
        UnreadableCase{"Folder", [](const auto& path) { std::filesystem::create_directory(path); },
                       "not a regular file"},
        // A FIFO would make a plain read wait for a writer forever.
        UnreadableCase{"Fifo", [](const auto& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); },
                       "not a regular file"},
        // A device that never ends would be read until memory runs out.
        UnreadableCase{"LinkToDevZero",
                       [](const auto& path) { std::filesystem::create_symlink("/dev/zero", path); },
                       "not a regular file"},
        UnreadableCase{"TooLarge",
                       [](const auto& path) {
                           // Starts with real settings, which describeFile compares as part of the
                           // first 64 bytes.
                           writeFile(path, "{\"kept\": true}");
                           std::filesystem::resize_file(path, maximumReadFileSize + 1);  // sparse
                       },
                       "larger than"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PreferencesStoreTest, AFileWithoutReadPermissionIsNotWrittenOver) {
    if (::geteuid() == 0) {
        GTEST_SKIP() << "running as root, which reads the file whatever its mode; the other unreadable "
                        "kinds cover the same path";
    }
    writeFile(file(), "{\"kept\": true}");
    std::filesystem::permissions(file(), std::filesystem::perms::none);
    PreferencesStore store(folder());
    EXPECT_FALSE(store.setValue(kDomain, "tid_checked", true));
    // Gives the test itself the right to read the file again.
    std::filesystem::permissions(file(), std::filesystem::perms::owner_read);
    EXPECT_EQ(readFile(file()), "{\"kept\": true}");
    // at(0) throws when nothing was logged, so a missing entry fails the test instead of reading
    // past the end.
    EXPECT_THAT(errorsMentioning("Could not read preferences").at(0).message, HasSubstr("Permission denied"));
}

TEST_F(PreferencesStoreTest, AFileThatBecomesReadableCountsAgainAfterSynchronize) {
    // A folder under the file's name makes the read fail for every user, root included, which a
    // file mode would not.
    std::filesystem::create_directories(file());
    PreferencesStore store(folder());
    EXPECT_FALSE(store.setValue(kDomain, "inMemory", 1));
    std::filesystem::remove(file());
    writeFile(file(), "{\"kept\": true}");
    EXPECT_TRUE(store.synchronize(kDomain));
    // "inMemory" is gone: once the file can be read, its values replace what was set meanwhile.
    EXPECT_EQ(store.values(kDomain), (Value::Dictionary{{"kept", true}}));
    // The successful read cleared the unreadable mark, so writes reach the file again, and they
    // keep what it held.
    EXPECT_TRUE(store.setValue(kDomain, "more", 2));
    EXPECT_EQ(PreferencesStore(folder()).values(kDomain), (Value::Dictionary{{"kept", true}, {"more", 2}}));
}

TEST_F(PreferencesStoreTest, AnUnreadableFileThatIsGoneIsWrittenAgainAfterSynchronize) {
    std::filesystem::create_directories(file());
    PreferencesStore store(folder());
    EXPECT_FALSE(store.setValue(kDomain, "inMemory", 1));
    std::filesystem::remove(file());
    // Finding no file counts as a successful load: it empties the domain and lifts the ban on
    // writing, so only "fresh" is saved below.
    EXPECT_TRUE(store.synchronize(kDomain));
    EXPECT_TRUE(store.setValue(kDomain, "fresh", 2));
    EXPECT_EQ(PreferencesStore(folder()).values(kDomain), (Value::Dictionary{{"fresh", 2}}));
}

TEST_F(PreferencesStoreTest, NullValuesAreSkippedAndTheRestIsKept) {
    writeFile(file(), R"({"kept": 1, "empty": null, "list": [null, "x"]})");
    PreferencesStore store(folder());
    // A null setting loses its key and a null in a list loses its place, so [null, "x"] becomes
    // ["x"].
    EXPECT_EQ(store.values(kDomain), (Value::Dictionary{{"kept", 1}, {"list", Value::List{"x"}}}));
    // Nulls are logged as a warning, which this search leaves out.
    EXPECT_TRUE(errorsMentioning("").empty());
    EXPECT_FALSE(std::filesystem::exists(folder() / "com.example.Notes.json.damaged"));
}

TEST_F(PreferencesStoreTest, AFailedWriteIsReportedKeptInMemoryAndWrittenLater) {
    // A file where the folder should be makes every write fail, whoever runs the test.
    const auto blocker = temporary.path() / "blocked";
    writeFile(blocker, "not a folder");
    const auto blockedFolder = blocker / "defaults";
    PreferencesStore store(blockedFolder);

    EXPECT_FALSE(store.setValue(kDomain, "tid_checked", true));
    EXPECT_EQ(store.value(kDomain, "tid_checked"), Value(true));
    ASSERT_EQ(errorsMentioning("Could not write preferences").size(), 1u);

    std::filesystem::remove(blocker);
    // No new change is needed: the failed write left the domain marked as unwritten, so this call
    // writes instead of reading.
    EXPECT_TRUE(store.synchronize(kDomain));
    PreferencesStore nextLaunch(blockedFolder);
    EXPECT_EQ(nextLaunch.value(kDomain, "tid_checked"), Value(true));
}

TEST_F(PreferencesStoreTest, TheFileIsWrittenCompactly) {
    PreferencesStore store(folder());
    ASSERT_TRUE(store.setValues(kDomain, {{"size", Value::Dictionary{{"list", Value::List{1, "two"}}}},
                                          {"flag", true}}));
    // The keys come out sorted, not in the order given, and a single newline ends the file.
    EXPECT_EQ(readFile(file()), "{\"flag\":true,\"size\":{\"list\":[1,\"two\"]}}\n");
}

TEST_F(PreferencesStoreTest, AChangeTheNextReadWouldRefuseIsNotTakenAndTheFileStaysReadable) {
    PreferencesStore store(folder());
    ASSERT_TRUE(store.setValue(kDomain, "kept", 1));
    // The text alone is as long as a file may be, so with its quotes, the key and the braces the
    // file would be over the limit.
    const std::string huge(maximumReadFileSize, 'x');
    EXPECT_FALSE(store.setValue(kDomain, "huge", huge));
    // "other" would fit by itself but is taken back together with "huge", because the call has one
    // write.
    EXPECT_FALSE(store.setValues(kDomain, {{"other", 2}, {"huge", huge}}));
    // Here the undo has to restore the earlier 1 and not erase the key.
    EXPECT_FALSE(store.setValue(kDomain, "kept", huge));
    EXPECT_EQ(store.values(kDomain), (Value::Dictionary{{"kept", 1}}));
    EXPECT_EQ(PreferencesStore(folder()).values(kDomain), (Value::Dictionary{{"kept", 1}}));
    // Three refusals of the same kind leave one entry.
    ASSERT_EQ(store.writeFailures().size(), 1u);
    EXPECT_EQ(store.writeFailures()[0].kind, "too large");
    EXPECT_THAT(store.writeFailures()[0].message, HasSubstr(std::to_string(maximumReadFileSize)));
    EXPECT_TRUE(store.setValue(kDomain, "small", 3)) << "a change that fits is taken again";
}

// A file whose settings hold more than a file may: the setting that passes the bound is left out
// and named, the others are used, and the file as it was is kept; a change past the bound is not
// taken.
TEST_F(PreferencesStoreTest, ASettingPastTheItemBoundIsLeftOutAndTheRestIsUsed) {
    std::string flat = "[0";
    // Starting at 1 because the text already holds a first zero. The list ends up with 1000000
    // zeros and counts as an item itself, which gives the 1000001 of the message below.
    for (std::size_t i = 1; i < maximumSettingsItems; ++i) {
        flat += ",0";
    }
    flat += "]";
    const std::string contents = R"({"before": 1, "flat": )" + flat + R"(, "after": "kept"})";
    writeFile(file(), contents);

    PreferencesStore store(folder());
    // "after" follows the refused setting in the file and is still used.
    EXPECT_EQ(store.values(kDomain), (Value::Dictionary{{"before", 1}, {"after", "kept"}}));
    const auto errors = errorsMentioning("Preferences setting left out");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_THAT(
        errors[0].message,
        HasSubstr(
            "the setting \"flat\" holds 1000001 items, more than the 1000000 a settings file may hold"));
    const auto copy = folder() / "com.example.Notes.json.damaged";
    EXPECT_THAT(errors[0].message, HasSubstr("keptAs=" + copy.string()));
    EXPECT_EQ(readFile(copy), contents);

    // The same list, now set by the program: "before" and "after" make 2 items and the list
    // 1000001, so the total is 1000003, the maximum plus 3.
    EXPECT_FALSE(store.setValue(kDomain, "flat", Value::List(maximumSettingsItems, Value(0))));
    ASSERT_EQ(store.writeFailures().size(), 1u);
    EXPECT_EQ(store.writeFailures()[0].kind, "too large");
    EXPECT_THAT(store.writeFailures()[0].message,
                HasSubstr(std::to_string(maximumSettingsItems + 3) + " items, more than the 1000000"));
    EXPECT_EQ(store.value(kDomain, "flat"), std::nullopt) << "the change is not taken";
    // The refused change left nothing behind, so a small one is written, and the file then no
    // longer holds "flat".
    ASSERT_TRUE(store.setValue(kDomain, "small", 2));
    EXPECT_EQ(PreferencesStore(folder()).values(kDomain),
              (Value::Dictionary{{"before", 1}, {"after", "kept"}, {"small", 2}}));
}

TEST_F(PreferencesStoreTest, EachKindOfWriteFailureIsHandedOnOnce) {
    const auto blocker = temporary.path() / "blocked";
    // A regular file where a folder is needed makes each write below it fail.
    writeFile(blocker, "not a folder");
    PreferencesStore store(blocker / "defaults");
    EXPECT_FALSE(store.setValue(kDomain, "a", 1));
    std::vector<PreferencesWriteFailure> handed;
    // What was met before the handler came is handed on at once.
    store.setWriteFailureHandler([&](const PreferencesWriteFailure& failure) { handed.push_back(failure); });
    EXPECT_FALSE(store.setValue(kDomain, "b", 2));
    EXPECT_FALSE(store.setValues(kDomain, {{"c", 3}, {"d", 4}}));
    // The domain has unwritten changes, so this tries the write once more and fails for the same
    // reason.
    EXPECT_FALSE(store.synchronize(kDomain));
    // The size is checked before the file is touched, so these two calls meet the other kind
    // although the folder is still blocked.
    EXPECT_FALSE(store.setValue(kDomain, "e", std::string(maximumReadFileSize, 'x')));
    EXPECT_FALSE(store.setValue(kDomain, "f", std::string(maximumReadFileSize, 'y')));
    // Six calls failed, but for two reasons only.
    ASSERT_EQ(handed.size(), 2u);
    // The kind is the bare system text for a path component that is not a folder; the domain is in
    // the message.
    EXPECT_EQ(handed[0].kind, std::strerror(ENOTDIR));
    EXPECT_THAT(handed[0].message, HasSubstr("domain=com.example.Notes"));
    EXPECT_EQ(handed[1].kind, "too large");
    EXPECT_EQ(store.writeFailures(), handed);
    EXPECT_EQ(errorsMentioning("Could not write preferences").size(), 6u) << "the system log has each";
}

TEST_F(PreferencesStoreTest, SynchronizeSeesWhatAnotherProcessWrote) {
    // Two stores share nothing but the folder, so they can stand for two processes.
    PreferencesStore ours(folder());
    PreferencesStore theirs(folder());
    ASSERT_TRUE(ours.setValue(kDomain, "tid_value", "T0"));
    // The other store reads the file here for the first time and keeps "T0" from then on.
    EXPECT_EQ(theirs.value(kDomain, "tid_value"), Value("T0"));

    ASSERT_TRUE(ours.setValue(kDomain, "tid_value", "T1"));
    EXPECT_EQ(theirs.value(kDomain, "tid_value"), Value("T0"));  // read once, kept in memory
    EXPECT_TRUE(theirs.synchronize(kDomain));
    EXPECT_EQ(theirs.value(kDomain, "tid_value"), Value("T1"));

    // A file removed by someone else reads as no values, not as a failure.
    std::filesystem::remove(file());
    EXPECT_TRUE(theirs.synchronize(kDomain));
    EXPECT_TRUE(theirs.values(kDomain).empty());
}

TEST_F(PreferencesStoreTest, IllFormedTextIsStoredWithReplacementCharacters) {
    PreferencesStore store(folder());
    // 0xFF can never occur in UTF-8, and the 0xC3 in the key below starts a two-byte character
    // that does not end.
    EXPECT_TRUE(store.setValue(kDomain, "name", std::string("ab\xff")));
    EXPECT_TRUE(store.setValue(kDomain, std::string("key\xc3"), 1));
    PreferencesStore nextLaunch(folder());
    // EF BF BD is U+FFFD, the replacement character, in UTF-8.
    EXPECT_EQ(nextLaunch.value(kDomain, "name"), Value("ab\xEF\xBF\xBD"));
    // Keys are repaired as well, so after a new start the value is found only under the changed
    // key.
    EXPECT_EQ(nextLaunch.value(kDomain, "key\xEF\xBF\xBD"), Value(1));
}

TEST_F(PreferencesStoreTest, MemoryOnlyStoreKeepsValuesAndWritesNothing) {
    PreferencesStore store(std::nullopt);
    EXPECT_TRUE(store.setValue(kDomain, "a", 1));
    EXPECT_EQ(store.value(kDomain, "a"), Value(1));
    // With no file to read, synchronize succeeds and must leave the values alone.
    EXPECT_TRUE(store.synchronize(kDomain));
    EXPECT_EQ(store.value(kDomain, "a"), Value(1));
    EXPECT_EQ(store.fileForDomain(kDomain), std::nullopt);
    EXPECT_FALSE(std::filesystem::exists(folder()));

    // The values in memory are dropped, not carried over into the new folder.
    store.reset(folder());
    EXPECT_EQ(store.value(kDomain, "a"), std::nullopt);
}

TEST(PreferencesFileName, KeepsPlainIdentifiersAndEscapesEverythingElse) {
    EXPECT_EQ(preferencesFileName("com.hestovar.Velmar"), "com.hestovar.Velmar.json");
    EXPECT_EQ(preferencesFileName("my_app-2"), "my_app-2.json");
    // Only the leading dot is escaped, the second one stays, and the slashes become %2F, so the
    // result is one file name.
    EXPECT_EQ(preferencesFileName("../etc/passwd"), "%2E.%2Fetc%2Fpasswd.json");
    EXPECT_EQ(preferencesFileName("."), "%2E.json");
    EXPECT_EQ(preferencesFileName("a b%"), "a%20b%25.json");
    EXPECT_EQ(preferencesFileName(""), "%.json");
}

TEST(PreferencesStandardFolder, FollowsXdgConfigHomeThenHome) {
    const char* savedConfig = std::getenv("XDG_CONFIG_HOME");
    const char* savedHome = std::getenv("HOME");
    // Copied before the first setenv, which may invalidate the pointers from getenv; later only
    // whether they were null is used.
    const std::string config = savedConfig ? savedConfig : "";
    const std::string home = savedHome ? savedHome : "";

    ::setenv("XDG_CONFIG_HOME", "/custom/config", 1);
    EXPECT_EQ(PreferencesStore::standardFolder(), std::filesystem::path("/custom/config/velmar/defaults"));
    ::setenv("XDG_CONFIG_HOME", "relative/config", 1);  // ignored: only absolute paths count
    ::setenv("HOME", "/home/someone", 1);
    // With a relative XDG_CONFIG_HOME the result comes from HOME, just as below where the variable
    // is not set.
    EXPECT_EQ(PreferencesStore::standardFolder(),
              std::filesystem::path("/home/someone/.config/velmar/defaults"));
    ::unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(PreferencesStore::standardFolder(),
              std::filesystem::path("/home/someone/.config/velmar/defaults"));

    // Puts the environment back for later tests; a variable that was not set before is removed,
    // not set to an empty text.
    savedConfig ? ::setenv("XDG_CONFIG_HOME", config.c_str(), 1) : ::unsetenv("XDG_CONFIG_HOME");
    savedHome ? ::setenv("HOME", home.c_str(), 1) : ::unsetenv("HOME");
}

TEST(PreferencesStoreThreads, ConcurrentWritersLoseNoValue) {
    TemporaryFolder temporary;
    PreferencesStore store(temporary.path());
    constexpr int threads = 4;
    constexpr int perThread = 25;
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        // `t` is captured by value because the loop changes it while the threads run.
        workers.emplace_back([&store, t] {
            for (int i = 0; i < perThread; ++i) {
                // The thread's number is part of the key, so no thread overwrites another's values
                // and each must read back its own.
                const std::string key = "k" + std::to_string(t) + "-" + std::to_string(i);
                store.setValue(kDomain, key, i);
                EXPECT_EQ(store.value(kDomain, key), Value(i));
                // Copies the whole dictionary while other threads change it.
                store.values(kDomain);
            }
        });
    }
    for (auto& worker : workers) {
        worker.join();
    }
    PreferencesStore nextLaunch(temporary.path());
    // A new store sees only the file, so the 4 * 25 = 100 values show that the last write held the
    // changes of every thread.
    EXPECT_EQ(nextLaunch.values(kDomain).size(), static_cast<std::size_t>(threads * perThread));
}

}  // namespace
}  // namespace platform
