/*
 * Checks the path functions against literal expectations. One table sends each path through
 * standardizing, splitting and taking the last component, a second sends pairs through the folder
 * test, and plain tests cover appending, deleting and tilde expansion. The tilde test changes HOME
 * for the whole process and puts it back at its end.
 */
#include "Platform/Foundation/FilePath.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace platform::filePath {
namespace {

// The standard form has its dots resolved, while the components and the last one come from the
// path as written: "/.." standardizes to "/" but its last component is "..".
struct FilePathCase {
    const char* path;
    const char* standard;
    std::vector<std::string> components;
    const char* last;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the case
// type. Without it a failure would show the raw bytes of the struct.
void PrintTo(const FilePathCase& c, std::ostream* os) {
    *os << '"' << c.path << '"';
}

class FilePathTest : public ::testing::TestWithParam<FilePathCase> {};

TEST_P(FilePathTest, StandardizesSplitsAndNamesTheLastComponent) {
    const auto& c = GetParam();
    EXPECT_EQ(standardizing(c.path), c.standard) << c.path;
    EXPECT_EQ(components(c.path), c.components) << c.path;
    EXPECT_EQ(lastComponent(c.path), c.last) << c.path;
}

// In "/a/./b/../c" the "." is skipped and ".." takes "b" away, leaving "/a/c", while the split
// keeps the five parts after the root. The last row shows that standardizing treats "~" as an
// ordinary component.
INSTANTIATE_TEST_SUITE_P(
    Paths,
    FilePathTest,
    ::testing::Values(FilePathCase{"/Applications/Editor.app",
                                   "/Applications/Editor.app",
                                   {"/", "Applications", "Editor.app"},
                                   "Editor.app"},
                      FilePathCase{"/a/b/", "/a/b", {"/", "a", "b"}, "b"},
                      FilePathCase{"/a/./b/../c", "/a/c", {"/", "a", ".", "b", "..", "c"}, "c"},
                      FilePathCase{"/..", "/", {"/", ".."}, ".."},
                      FilePathCase{"/", "/", {"/"}, "/"},
                      FilePathCase{"", "", {}, ""},
                      FilePathCase{"a/..", "", {"a", ".."}, ".."},
                      FilePathCase{"../a/../../b", "../../b", {"..", "a", "..", "..", "b"}, "b"},
                      FilePathCase{"./a//b", "a/b", {".", "a", "b"}, "b"},
                      FilePathCase{"~/Library/Preferences",
                                   "~/Library/Preferences",
                                   {"~", "Library", "Preferences"},
                                   "Preferences"}));

TEST(FilePath, AppendingPutsExactlyOneSlashBetween) {
    EXPECT_EQ(appendingComponent("/a", "b"), "/a/b");
    EXPECT_EQ(appendingComponent("/a/", "b"), "/a/b");
    EXPECT_EQ(appendingComponent("/a", "/b"), "/a/b");
    // The root has no parts of its own, so the join adds its one slash and no second.
    EXPECT_EQ(appendingComponent("/", "b"), "/b");
    EXPECT_EQ(appendingComponent("", "b"), "b");
    EXPECT_EQ(appendingComponent("a", "b/c"), "a/b/c");
}

TEST(FilePath, DeletingTheLastComponent) {
    EXPECT_EQ(deletingLastComponent("/a/b"), "/a");
    EXPECT_EQ(deletingLastComponent("/a/b/"), "/a");
    EXPECT_EQ(deletingLastComponent("/a"), "/");
    // There is nothing to remove from the root, and the absolute flag keeps its slash.
    EXPECT_EQ(deletingLastComponent("/"), "/");
    EXPECT_EQ(deletingLastComponent("a"), "");
}

TEST(FilePath, ExpandsALeadingTilde) {
    const char* saved = std::getenv("HOME");
    // The value is copied before setenv, which may invalidate the text that getenv pointed to. The
    // old pointer then serves as a mark of whether HOME was set.
    const std::string home = saved ? saved : "";
    ::setenv("HOME", "/home/zoe", 1);
    EXPECT_EQ(expandingTilde("~/Library/Preferences/x"), "/home/zoe/Library/Preferences/x");
    EXPECT_EQ(expandingTilde("~"), "/home/zoe");
    EXPECT_EQ(expandingTilde("/tmp/~x"), "/tmp/~x");
    EXPECT_EQ(expandingTilde("a~"), "a~");
    // An unknown user leaves the path as it was, tilde included.
    EXPECT_EQ(expandingTilde("~no-such-user-here/x"), "~no-such-user-here/x");
    // This row depends on the machine's user database giving root the home "/root"; HOME plays no
    // part for a named user.
    EXPECT_EQ(expandingTilde("~root/x"), "/root/x");
    ::setenv("HOME", "/", 1);
    // The slash of the home is stripped because the rest, "/x", brings its own.
    EXPECT_EQ(expandingTilde("~/x"), "/x");
    // A HOME that was unset is removed again, since an empty value would be a different state.
    saved ? ::setenv("HOME", home.c_str(), 1) : ::unsetenv("HOME");
}

struct WithinFolderCase {
    const char* path;
    const char* folder;
    bool within;
};

void PrintTo(const WithinFolderCase& c, std::ostream* os) {
    *os << '"' << c.path << "\" in \"" << c.folder << '"';
}

class WithinFolderTest : public ::testing::TestWithParam<WithinFolderCase> {};

// The literals become std::filesystem paths at the call, so the rows can stay plain text.
TEST_P(WithinFolderTest, ComparesWholeComponentsAfterNormalising) {
    const auto& c = GetParam();
    EXPECT_EQ(isWithinFolder(c.path, c.folder), c.within);
}

// "/Applications Old" shares its first letters with the folder but differs as a component. The row
// with ".." normalises to "/Users/zoe/Downloads/Velmar.app" and so leaves the folder it seems to
// be in.
INSTANTIATE_TEST_SUITE_P(
    Paths,
    WithinFolderTest,
    ::testing::Values(WithinFolderCase{"/Applications/Velmar.app", "/Applications", true},
                      WithinFolderCase{"/Applications", "/Applications", true},
                      WithinFolderCase{"/Applications/Velmar.app", "/Applications/", true},
                      WithinFolderCase{"/Applications Old/Velmar.app", "/Applications", false},
                      WithinFolderCase{"/Apps", "/Applications", false},
                      WithinFolderCase{"/", "/Applications", false},
                      WithinFolderCase{"/Users/zoe/Applications/../Downloads/Velmar.app", "/Users/zoe/Applications",
                                       false},
                      WithinFolderCase{"/Volumes/Velmar/./Velmar.app", "/Volumes/Velmar", true},
                      WithinFolderCase{"Applications/Velmar.app", "/Applications", false}));

}  // namespace
}  // namespace platform::filePath
