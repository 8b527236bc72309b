/*
 * Exercises the file destination on real files in a temporary folder: line layout, appending,
 * permissions, refused paths, rotation, thresholds, threads and lost writes. The fixture pairs the
 * file destination with a memory destination under one logger, so a test logs through the logger,
 * reads the file back, and looks at the memory destination for error lines about the file. Helpers
 * split the file text into lines and the lines into fields. The write-failure test runs its
 * logging in a forked child and gets the outcome back through a pipe.
 */
#include "Support/Logging/FileDestination.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <latch>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "Support/Base/Testing/TemporaryFolder.h"
#include "Support/Logging/DestinationLogger.h"
#include "Support/Logging/Testing/MemoryDestination.h"

namespace logging {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as empty text, so a missing file shows up as no lines rather
// than as an error.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

// The temporary stream closes at the end of its statement, so the content is in the file before
// the mode changes. chmod sets the mode exactly, whatever the umask.
void writeFile(const std::string& path, const std::string& content, mode_t mode = 0600) {
    std::ofstream(path, std::ios::binary) << content;
    ::chmod(path.c_str(), mode);
}

// A final newline adds no empty line: "a\nb\n" and "a\nb" both give two, and empty text gives
// none.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

mode_t modeOf(const std::string& path) {
    struct stat file {};
    EXPECT_EQ(::lstat(path.c_str(), &file), 0) << path;
    return file.st_mode & 07777;
}

// A file line cut at its blanks: date, time, [level], [thread], function, file:line, then the message.
struct FileLine {
    std::string date, time, level, thread, function, place, message;
};

// The first six fields are cut at blanks, so a blank inside a thread or function name would shift
// the rest. Exactly one blank is taken before the message, whose own blanks stay; a line without
// that blank gives nothing.
std::optional<FileLine> parse(const std::string& text) {
    FileLine line;
    std::istringstream in(text);
    if (!(in >> line.date >> line.time >> line.level >> line.thread >> line.function >> line.place) ||
        in.get() != ' ') {
        return std::nullopt;
    }
    std::getline(in, line.message);
    return line;
}

// True when `text` has the shape of `pattern`, where 'd' stands for any digit.
bool hasShape(const std::string& text, std::string_view pattern) {
    if (text.size() != pattern.size()) {
        return false;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (pattern[i] == 'd' ? !std::isdigit(static_cast<unsigned char>(text[i])) : text[i] != pattern[i]) {
            return false;
        }
    }
    return true;
}

// Uses symlink_status, which does not follow the link, so a dangling link counts as one too.
bool isSymlink(const std::string& path) {
    return fs::is_symlink(fs::symlink_status(path));
}

// A logger whose file destination writes in a fresh directory, beside a memory destination that
// stands for the system log: the one where the file destination reports its trouble.
class FileDestinationTest : public ::testing::Test {
protected:
    void SetUp() override { filePath = directory_ + "/app.log"; }

    std::string inDirectory(const std::string& name) const { return directory_ + "/" + name; }

    // Each call replaces the logger and both destinations, so a test that calls it again starts
    // with no reports and a destination that has not opened its file.
    void makeLogger(FileDestination::Rotation rotation = {}) {
        logger = DestinationLogger::make("logger");
        other = std::make_shared<MemoryDestination>("logger.systemDestination");
        file = std::make_shared<FileDestination>("logger.fileDestination", filePath, rotation);
        logger->addDestination(other);
        logger->addDestination(file);
    }

    // The lines the file destination reported on the other destination.
    std::vector<LogEntry> reports() const { return other->entries(Level::error); }

    base::testing::TemporaryFolder folder_;  // removed after the logger, which writes in it
    std::string directory_ = folder_.path().string();
    std::string filePath;
    std::shared_ptr<DestinationLogger> logger;
    std::shared_ptr<MemoryDestination> other;
    std::shared_ptr<FileDestination> file;
};

TEST_F(FileDestinationTest, WritesTimeLevelThreadFunctionPlaceAndMessageOnEachLine) {
    makeLogger();
    // The logging call must stay on the line right below, since the expected line number is
    // computed here.
    const auto line = __LINE__ + 1;
    logger->info([] { return "Added window. windowID=7"; }, "add(element:)");
    logger->warning("Second.", "loadData()");

    char thread[16] = {};
    pthread_getname_np(pthread_self(), thread, sizeof thread);
    const auto lines = linesOf(readFile(filePath));
    ASSERT_EQ(lines.size(), 2u);
    const auto first = parse(lines[0]);
    ASSERT_TRUE(first) << lines[0];
    EXPECT_TRUE(hasShape(first->date, "dddd-dd-dd")) << lines[0];
    EXPECT_TRUE(hasShape(first->time, "dd:dd:dd.ddd")) << lines[0];
    EXPECT_EQ(first->level, "[info]");
    EXPECT_EQ(first->thread, "[" + std::string(thread) + "]");
    EXPECT_EQ(first->function, "add(element:)");
    EXPECT_EQ(first->place, "FileDestination_test.cpp:" + std::to_string(line));
    EXPECT_EQ(first->message, "Added window. windowID=7");
    const auto second = parse(lines[1]);
    ASSERT_TRUE(second) << lines[1];
    EXPECT_EQ(second->level, "[warning]");
    EXPECT_EQ(second->function, "loadData()");
    EXPECT_EQ(second->message, "Second.");
    EXPECT_TRUE(reports().empty());
}

TEST_F(FileDestinationTest, AppendsToAnExistingFileWithoutAMarker) {
    writeFile(filePath, "from the last launch\n");
    makeLogger();
    logger->info("one", "f()");
    logger->info("two", "f()");
    const auto lines = linesOf(readFile(filePath));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "from the last launch");
    EXPECT_TRUE(lines[1].ends_with(" one"));
    EXPECT_TRUE(lines[2].ends_with(" two"));
}

TEST_F(FileDestinationTest, FileIsReadableByItsOwnerAlone) {
    // Created so even under a permissive umask, and narrowed when an earlier file was wider.
    const mode_t previous = ::umask(0);
    // The umask belongs to the whole process, so it is put back as soon as the first line has
    // created the file.
    makeLogger();
    logger->info("line", "f()");
    ::umask(previous);
    EXPECT_EQ(modeOf(filePath), 0600u);

    fs::remove(filePath);
    // Starts with a wider file of one line; ending at mode 0600 with two lines shows it was
    // narrowed and appended to, not emptied.
    writeFile(filePath, "older\n", 0644);
    makeLogger();
    logger->info("line", "f()");
    EXPECT_EQ(modeOf(filePath), 0600u);
    EXPECT_EQ(linesOf(readFile(filePath)).size(), 2u);
}

TEST_F(FileDestinationTest, RefusesASymbolicLinkAndLeavesItsTargetAlone) {
    const struct {
        const char* name;
        bool targetExists;
    } cases[] = {{"link to an existing file", true}, {"dangling link", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string target = inDirectory("target");
        // fs::remove deletes a link itself and accepts a missing name, so each case starts from
        // nothing even after the one before left a link.
        fs::remove(target);
        fs::remove(filePath);
        if (c.targetExists) {
            writeFile(target, "precious\n", 0644);
        }
        fs::create_symlink(target, filePath);

        makeLogger();
        logger->info("one", "f()");
        logger->info("two", "f()");

        EXPECT_TRUE(isSymlink(filePath));
        if (c.targetExists) {
            EXPECT_EQ(readFile(target), "precious\n");
            EXPECT_EQ(modeOf(target), 0644u);
        } else {
            EXPECT_FALSE(fs::exists(fs::symlink_status(target)));
        }
        // Said once on the other destination, which still got the lines themselves.
        const auto problems = reports();
        ASSERT_EQ(problems.size(), 1u);
        EXPECT_EQ(problems[0].function, "open()");
        EXPECT_NE(problems[0].message.find("symbolic link"), std::string::npos) << problems[0].message;
        EXPECT_NE(problems[0].message.find("path=" + filePath), std::string::npos);
        EXPECT_NE(problems[0].message.find("destination=logger.fileDestination"), std::string::npos);
        EXPECT_EQ(other->entries(Level::info).size(), 2u);
    }
}

TEST_F(FileDestinationTest, RefusesAFileOwnedByAnotherUser) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root to give a file to another user";
    }
    writeFile(filePath, "theirs\n", 0644);
    if (::chown(filePath.c_str(), 65534, 65534) != 0) {
        GTEST_SKIP() << "cannot change the file's owner here";
    }
    // Root could write to the file whatever its mode, so it is the ownership check that has to
    // stop this line.
    makeLogger();
    logger->info("one", "f()");

    EXPECT_EQ(readFile(filePath), "theirs\n");
    // An unchanged mode shows the refusal comes before the file is narrowed to 0600.
    EXPECT_EQ(modeOf(filePath), 0644u);
    const auto problems = reports();
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].message.find("another user owns it"), std::string::npos) << problems[0].message;
    EXPECT_NE(problems[0].message.find("owner=65534"), std::string::npos) << problems[0].message;
}

TEST_F(FileDestinationTest, RefusesWhatIsNotAPlainFileOfItsOwnWithoutBlocking) {
    const struct {
        const char* name;
        // Makes the obstacle; returns a descriptor to close afterwards, or -1.
        int (*make)(const std::string& path, const std::string& directory);
        // Part of the expected report. Without a reader the FIFO fails at the open; with one the
        // open succeeds, and the type check has to refuse it.
        const char* reason;
    } cases[] = {
        {"directory",
         [](const std::string& path, const std::string&) {
             fs::create_directory(path);
             return -1;
         },
         "Could not open the log file"},
        // Nobody reads the FIFO: a plain open for writing would wait forever.
        {"FIFO",
         [](const std::string& path, const std::string&) {
             EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0);
             return -1;
         },
         "Could not open the log file"},
        {"FIFO with a reader",
         [](const std::string& path, const std::string&) {
             EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0);
             return ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
         },
         "not a regular file"},
        {"hard link",
         [](const std::string& path, const std::string& directory) {
             writeFile(directory + "/elsewhere", "precious\n");
             fs::create_hard_link(directory + "/elsewhere", path);
             return -1;
         },
         "other hard links"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(filePath);
        fs::remove(inDirectory("elsewhere"));
        const int reader = c.make(filePath, directory_);
        makeLogger();
        logger->info("one", "f()");
        // Closed only after the line was logged: an earlier close would turn this into the FIFO
        // without a reader.
        if (reader >= 0) {
            ::close(reader);
        }

        const auto problems = reports();
        ASSERT_EQ(problems.size(), 1u);
        EXPECT_NE(problems[0].message.find(c.reason), std::string::npos) << problems[0].message;
        if (fs::exists(inDirectory("elsewhere"))) {
            EXPECT_EQ(readFile(inDirectory("elsewhere")), "precious\n");
        }
    }
}

TEST_F(FileDestinationTest, WritesAgainOnceTheObstacleIsGone) {
    fs::create_symlink(inDirectory("target"), filePath);
    makeLogger();
    logger->info("lost", "f()");
    // With the link gone, the next line opens the file afresh. The lost line is not kept for
    // later, and recovering adds no report to the first one.
    fs::remove(filePath);
    logger->info("kept", "f()");

    const auto lines = linesOf(readFile(filePath));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0].ends_with(" kept"));
    EXPECT_EQ(reports().size(), 1u);
}

TEST_F(FileDestinationTest, TwoRefusedFilesEachReportOnceWithoutEndlessReports) {
    const std::string secondPath = inDirectory("second.log");
    fs::create_symlink(inDirectory("target"), filePath);
    fs::create_symlink(inDirectory("target"), secondPath);
    makeLogger();
    // Two refused files could feed each other without end, as each report is an error line that
    // the other file destination refuses in turn. A destination that is handed such a line leaves
    // its problems for its next ordinary line, so two reports come out in all.
    logger->addDestination(std::make_shared<FileDestination>("second", secondPath));

    logger->info("one", "f()");
    logger->info("two", "f()");

    const auto problems = reports();
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_NE(problems[0].message.find("path=" + filePath), std::string::npos) << problems[0].message;
    EXPECT_NE(problems[1].message.find("path=" + secondPath), std::string::npos) << problems[1].message;
    EXPECT_FALSE(fs::exists(inDirectory("target")));
}

TEST_F(FileDestinationTest, RotatesBySizeKeepingTheNewestFiles) {
    // A line here takes over 70 bytes, so 400 bytes hold five at most and the three files fifteen
    // of the forty lines. The oldest lines have to be dropped.
    makeLogger({.maxFileSize = 400, .keptFiles = 2});
    for (int i = 0; i < 40; ++i) {
        logger->info([i] { return "line " + std::to_string(i); }, "f()");
    }

    const std::string first = FileDestination::rotatedPath(filePath, 1);
    const std::string second = FileDestination::rotatedPath(filePath, 2);
    EXPECT_EQ(first, inDirectory("app.1.log"));
    EXPECT_EQ(second, inDirectory("app.2.log"));
    EXPECT_FALSE(fs::exists(FileDestination::rotatedPath(filePath, 3)));

    // Oldest to newest, the kept lines are the last ones written, none missing or repeated.
    std::vector<int> numbers;
    for (const auto& path : {second, first, filePath}) {
        SCOPED_TRACE(path);
        EXPECT_LE(fs::file_size(path), 400u);
        EXPECT_EQ(modeOf(path), 0600u);
        for (const auto& line : linesOf(readFile(path))) {
            numbers.push_back(std::stoi(line.substr(line.rfind(' ') + 1)));
        }
    }
    ASSERT_FALSE(numbers.empty());
    // Ending at 39 and rising by one each time leaves no room for a gap, a repeat or a swapped
    // line among those kept.
    EXPECT_EQ(numbers.back(), 39);
    for (std::size_t i = 1; i < numbers.size(); ++i) {
        EXPECT_EQ(numbers[i], numbers[i - 1] + 1);
    }
    EXPECT_TRUE(reports().empty());
}

TEST_F(FileDestinationTest, RotationNeverFollowsALinkUnderARotatedName) {
    const std::string target = inDirectory("target");
    writeFile(target, "precious\n", 0644);
    fs::create_symlink(target, FileDestination::rotatedPath(filePath, 1));
    fs::create_symlink(inDirectory("nowhere"), FileDestination::rotatedPath(filePath, 2));
    // Each line is longer than 100 bytes, so two never fit in one file and six lines push
    // rotations through both linked names.
    makeLogger({.maxFileSize = 100, .keptFiles = 3});
    for (int i = 0; i < 6; ++i) {
        logger->info("a line long enough to fill the file", "f()");
    }

    EXPECT_EQ(readFile(target), "precious\n");
    EXPECT_FALSE(fs::exists(fs::symlink_status(inDirectory("nowhere"))));
    EXPECT_FALSE(isSymlink(filePath));
    EXPECT_FALSE(isSymlink(FileDestination::rotatedPath(filePath, 1)));
    EXPECT_TRUE(reports().empty());
}

TEST_F(FileDestinationTest, FailedRotationKeepsTheLinesInTheCurrentFileAndSaysSoOnce) {
    // A directory holds the one rotated name in use, so the current file cannot be renamed to it.
    fs::create_directory(FileDestination::rotatedPath(filePath, 1));
    makeLogger({.maxFileSize = 100, .keptFiles = 1});
    for (int i = 0; i < 6; ++i) {
        logger->info([i] { return "a line long enough to fill the file " + std::to_string(i); }, "f()");
    }

    // All six lines stay although the file grows well past 100 bytes, and the repeated failure to
    // rotate gives a single report.
    EXPECT_EQ(linesOf(readFile(filePath)).size(), 6u);
    const auto problems = reports();
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].function, "rotate()");
    EXPECT_NE(problems[0].message.find("Could not rotate the log file"), std::string::npos);
}

TEST_F(FileDestinationTest, ThresholdsApplyPerFileAndNoneCreatesNoFile) {
    const std::string quietPath = inDirectory("quiet.log");
    const std::string silentPath = inDirectory("silent.log");
    makeLogger();
    file->setThreshold(Level::debug);
    auto quiet = std::make_shared<FileDestination>("quiet", quietPath);
    quiet->setThreshold(Level::warning);
    auto silent = std::make_shared<FileDestination>("silent", silentPath);
    silent->setThreshold(Level::none);
    logger->addDestination(quiet);
    logger->addDestination(silent);

    logger->verbose("v", "f()");
    logger->debug("d", "f()");
    logger->info("i", "f()");
    logger->warning("w", "f()");
    logger->error("e", "f()");

    // Each message is one letter at the end of its line, so the letters spell which levels got
    // through, in order.
    auto suffixes = [](const std::string& path) {
        std::string result;
        for (const auto& line : linesOf(readFile(path))) {
            result += line.back();
        }
        return result;
    };
    EXPECT_EQ(suffixes(filePath), "diwe");
    EXPECT_EQ(suffixes(quietPath), "we");
    // The file is created by the first line written, and a threshold of none lets no line through.
    EXPECT_FALSE(fs::exists(silentPath));
}

class FileDestinationThreads : public FileDestinationTest {};

TEST_F(FileDestinationThreads, LinesStayWholeAndInOrderAcrossRotations) {
    constexpr int kThreads = 4;
    constexpr int kLines = 500;
    // 2000 lines of about 100 bytes make some 200,000 bytes, or around 50 files of 4096, well
    // below the 200 kept. Nothing is dropped for age, so the final count can be exact.
    makeLogger({.maxFileSize = 4096, .keptFiles = 200});
    std::latch start(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            start.arrive_and_wait();
            for (int i = 0; i < kLines; ++i) {
                logger->info([&] { return "thread " + std::to_string(t) + " line " + std::to_string(i); },
                             "run()");
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }

    // The number each thread's next line must carry. Lines of different threads may mix, but each
    // thread's own must run 0, 1, 2 and on.
    std::vector<int> next(kThreads, 0);
    int total = 0;
    // Runs from the oldest file down to index 0, which has to name the current file for the total
    // to come out. Decrementing 0 wraps round to the largest size_t, and that ends the loop.
    for (std::size_t index = 200; index != static_cast<std::size_t>(-1); --index) {
        const std::string path = FileDestination::rotatedPath(filePath, index);
        if (!fs::exists(path)) {
            continue;
        }
        for (const auto& line : linesOf(readFile(path))) {
            const auto parsed = parse(line);
            ASSERT_TRUE(parsed && parsed->level == "[info]" && parsed->function == "run()") << line;
            int t = -1;
            int i = -1;
            ASSERT_EQ(std::sscanf(parsed->message.c_str(), "thread %d line %d", &t, &i), 2) << line;
            ASSERT_TRUE(t >= 0 && t < kThreads) << line;
            EXPECT_EQ(i, next[t]++);
            ++total;
        }
    }
    EXPECT_EQ(total, kThreads * kLines);
    EXPECT_TRUE(reports().empty());
}

// A file size limit stands for a full disk, from the first line or in the middle of a run: the
// first line that does not reach the file is said once, with why, however many are lost after it,
// and a handler set after the loss hears of it at once. Run in a child, which alone has the limit.
TEST_F(FileDestinationTest, TheFirstLineLostIsSaidOnceWithWhy) {
    // With 0 even the first line is lost. With 300, lines of over 115 bytes let two fit, and the
    // third crosses the limit.
    for (const rlim_t limit : {rlim_t{0}, rlim_t{300}}) {
        SCOPED_TRACE(limit);
        filePath = inDirectory("limited-" + std::to_string(limit) + ".log");
        // Brings the child's findings back, since its memory is its own and a failed expectation
        // there would not reach the parent's result.
        int ends[2];
        ASSERT_EQ(::pipe(ends), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(ends[0]);
            ::signal(SIGXFSZ, SIG_IGN);
            // With SIGXFSZ ignored, a write past the limit fails with EFBIG; otherwise the signal
            // would kill the child. The limit holds for regular files, so the pipe still works.
            const rlimit fileSize{limit, limit};
            ::setrlimit(RLIMIT_FSIZE, &fileSize);
            makeLogger();
            int calls = 0;
            std::string heard;
            file->onFirstLoss([&](const std::string& why) {
                ++calls;
                heard = why;
            });
            for (int i = 0; i < 20; ++i) {
                logger->info("A line long enough to fill the file soon. i=" + std::to_string(i), "fill()");
            }
            std::string late;
            // Set after the loss, so it runs inside this call and fills late before the report is
            // built. The first handler is replaced, and calls stays as it was.
            file->onFirstLoss([&](const std::string& why) { late = why; });
            const std::string report = std::to_string(calls) + "\n" + heard + "\n" + late + "\n";
            // The child leaves by _exit, which runs no destructors: returning would run the
            // fixture's and remove the temporary folder the parent still uses.
            const bool sent =
                ::write(ends[1], report.data(), report.size()) == static_cast<ssize_t>(report.size());
            ::_exit(sent ? 0 : 1);
        }
        ::close(ends[1]);
        std::string report;
        char buffer[256];
        // Reads until end of file, which comes only when every write end is closed; the parent's
        // own copy had to be closed first.
        for (ssize_t got; (got = ::read(ends[0], buffer, sizeof buffer)) > 0;) {
            report.append(buffer, static_cast<std::size_t>(got));
        }
        ::close(ends[0]);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        EXPECT_EQ(linesOf(report), (std::vector<std::string>{"1", "a write failed: File too large",
                                                             "a write failed: File too large"}));
        // With limit 0 the file still exists, empty: it opens, and the write is what fails.
        EXPECT_LE(fs::file_size(filePath), limit);
    }
}

}  // namespace
}  // namespace logging
