/*
 * Tests URL parsing, query splitting, file URLs and path changes, mostly through tables of cases
 * run by parameterized tests. Query cases go straight to `URLComponents`, invalid texts go through
 * both parsers, and path cases pass through `URL::fileURL` first. Expected texts are compared
 * exactly, so a change in escaping, letter case or trailing slashes shows up here.
 */
#include "Platform/Foundation/URL.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace platform {
namespace {

using Items = std::vector<QueryItem>;

// One URL and the items expected from it. `items` without a value means that the URL has no query,
// which is not equal to the empty list expected for a bare "?".
struct QueryCase {
    const char* name;
    std::string url;
    std::optional<Items> items;
};

// GoogleTest finds this overload by the argument's type and prints the case name in its messages
// instead of the bytes of the struct.
void PrintTo(const QueryCase& c, std::ostream* os) {
    *os << c.name;
}

class QueryItemsTest : public ::testing::TestWithParam<QueryCase> {};

TEST_P(QueryItemsTest, SplitsAtAmpersandsAndTheFirstEqualsSign) {
    auto components = URLComponents::parse(GetParam().url);
    // Must be an ASSERT: it leaves the test before the empty optional would be dereferenced below.
    ASSERT_TRUE(components) << GetParam().url;
    EXPECT_EQ(components->queryItems(), GetParam().items);
}

// The cases fix the order of splitting and decoding. In "%74id=%41%20B%26C%3Dd" the only literal
// "=" splits the item, then "%74id" becomes "tid" and the value "A B&C=d"; decoding first would
// give two items. "a&&b&" has three separators and so four pieces, two of them empty. The case
// names become part of the test names, so they must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Urls,
    QueryItemsTest,
    ::testing::Values(
        QueryCase{"Download", "https://get.example.com/Velmar.dmg?tid=T1&campaign=C1&mode=m",
                  Items{{"tid", "T1"}, {"campaign", "C1"}, {"mode", "m"}}},
        QueryCase{"NoQuery", "https://get.example.com/Velmar.dmg", std::nullopt},
        QueryCase{"EmptyQuery", "https://get.example.com/?", Items{}},
        QueryCase{"ItemWithoutEquals", "http://x/?tid&campaign=C1",
                  Items{{"tid", std::nullopt}, {"campaign", "C1"}}},
        QueryCase{"EmptyValue", "http://x/?tid=", Items{{"tid", ""}}},
        QueryCase{"FirstEqualsSplits", "http://x/?a=b=c", Items{{"a", "b=c"}}},
        QueryCase{"EmptyName", "http://x/?=v", Items{{"", "v"}}},
        QueryCase{"EmptyPieces", "http://x/?a&&b&",
                  Items{{"a", std::nullopt}, {"", std::nullopt}, {"b", std::nullopt}, {"", std::nullopt}}},
        QueryCase{"PlusStaysPlus", "http://x/?q=a+b&c+d=1", Items{{"q", "a+b"}, {"c+d", "1"}}},
        QueryCase{"PercentDecoded", "http://x/?%74id=%41%20B%26C%3Dd", Items{{"tid", "A B&C=d"}}},
        QueryCase{"Utf8Decoded", "http://x/?c=%E2%82%AC%C3%A9", Items{{"c", "\u20AC\u00E9"}}},
        QueryCase{"IllFormedUtf8Replaced", "http://x/?c=%FFz", Items{{"c", "\uFFFDz"}}},
        QueryCase{"RepeatedNamesKeepOrder", "http://x/?tid&tid=T2",
                  Items{{"tid", std::nullopt}, {"tid", "T2"}}},
        QueryCase{"CaseKept", "http://x/?TID=a", Items{{"TID", "a"}}},
        QueryCase{"FragmentIsNotQuery", "http://x/?a=1#b=2", Items{{"a", "1"}}},
        QueryCase{"QuestionMarkInQuery", "http://x/?next=/a?b", Items{{"next", "/a?b"}}},
        QueryCase{"RelativeReference", "?a=1", Items{{"a", "1"}}}),
    [](const auto& info) { return std::string(info.param.name); });

class InvalidUrlTest : public ::testing::TestWithParam<const char*> {};

// Both entry points are checked, because `URL::parse` must pass on the refusal of
// `URLComponents::parse`. The empty text is not in this table, as the two treat it differently.
TEST_P(InvalidUrlTest, IsNotParsed) {
    EXPECT_EQ(URLComponents::parse(GetParam()), std::nullopt);
    EXPECT_EQ(URL::parse(GetParam()), std::nullopt);
}

// Each text breaks one part's rule: blanks in host and scheme, cut-off or non-hexadecimal escapes,
// a scheme that is empty or starts with a digit, an unclosed "[", a port of letters, raw non-ASCII
// bytes, and characters that need escaping. In "#a#b" the second "#" is the error. Without a name
// generator the cases are numbered by position, so inserting one renumbers those after it.
INSTANTIATE_TEST_SUITE_P(Texts,
                         InvalidUrlTest,
                         ::testing::Values("http://a b/",
                                           "http://x/%zz",
                                           "http://x/?a=%4",
                                           "http://x/?a=%",
                                           "1http://x",
                                           "://x",
                                           "ht tp://x",
                                           "http://[::1/",
                                           "http://x:port/",
                                           "http://x/\xC3\xA9",
                                           "http://x/<a>",
                                           "http://x/?a=\"b\"",
                                           "http://x/#a#b",
                                           "http://x/\\"));

// Every part is present, so one text exercises all the delimiters. The host keeps its capital
// letter, the user part keeps the colon and what follows it, and `string()` must return the text
// unchanged, with "%20" and "%21" still escaped.
TEST(URLComponents, PartsOfAFullUrl) {
    auto components = URLComponents::parse("https://user:pw@Example.com:8443/a%20b/c?x=1#frag%21");
    ASSERT_TRUE(components);
    EXPECT_EQ(components->scheme(), "https");
    EXPECT_EQ(components->percentEncodedUser(), "user:pw");
    EXPECT_EQ(components->host(), "Example.com");
    EXPECT_EQ(components->port(), "8443");
    EXPECT_EQ(components->percentEncodedPath(), "/a%20b/c");
    EXPECT_EQ(components->path(), "/a b/c");
    EXPECT_EQ(components->query(), "x=1");
    EXPECT_EQ(components->fragment(), "frag!");
    EXPECT_EQ(components->string(), "https://user:pw@Example.com:8443/a%20b/c?x=1#frag%21");

    // The colons inside the brackets must not be taken for the start of the port, and the brackets
    // stay in the host.
    auto ipv6 = URLComponents::parse("http://[::1]:8080/");
    ASSERT_TRUE(ipv6);
    EXPECT_EQ(ipv6->host(), "[::1]");
    EXPECT_EQ(ipv6->port(), "8080");

    // No "//" follows the scheme, so there is no authority: the "@" is an ordinary path character
    // and does not mark off a user.
    auto noAuthority = URLComponents::parse("mailto:someone@example.com");
    ASSERT_TRUE(noAuthority);
    EXPECT_EQ(noAuthority->host(), std::nullopt);
    EXPECT_EQ(noAuthority->path(), "someone@example.com");

    // Empty components are valid as a relative reference, but a `URL` may not be empty.
    auto empty = URLComponents::parse("");
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->string(), "");
    EXPECT_EQ(URL::parse(""), std::nullopt);
}

TEST(URL, WebAddressKeepsItsText) {
    auto url = URL::parse("https://example.com/licenses/MIT?x=1");
    ASSERT_TRUE(url);
    EXPECT_EQ(url->absoluteString(), "https://example.com/licenses/MIT?x=1");
    EXPECT_EQ(url->host(), "example.com");
    EXPECT_EQ(url->path(), "/licenses/MIT");
    EXPECT_EQ(url->query(), "x=1");
    EXPECT_FALSE(url->isFileURL());
}

// The text keeps the trailing slash while `path()` drops it, so the last component is the name of
// the folder and not an empty string.
TEST(URL, FileUrlsOfPaths) {
    auto url = URL::fileURL("/Applications/Editor.app/");
    EXPECT_TRUE(url.isFileURL());
    EXPECT_EQ(url.absoluteString(), "file:///Applications/Editor.app/");
    EXPECT_EQ(url.path(), "/Applications/Editor.app");
    EXPECT_EQ(url.lastPathComponent(), "Editor.app");
    EXPECT_EQ(url.pathComponents(), (std::vector<std::string>{"/", "Applications", "Editor.app"}));

    // "ë" is the two UTF-8 bytes C3 AB, each escaped on its own; the blank becomes "%20" and the
    // literal "%" becomes "%25". Parsing the result again must lead back to the same path, which
    // shows that the encoder's output passes the strict parser.
    auto spaced = URL::fileURL("/Users/zoë/My Apps/50%.app");
    EXPECT_EQ(spaced.absoluteString(), "file:///Users/zo%C3%AB/My%20Apps/50%25.app");
    EXPECT_EQ(spaced.path(), "/Users/zoë/My Apps/50%.app");
    EXPECT_EQ(URL::parse(spaced.absoluteString())->path(), spaced.path());

    // The expected folder is read at run time, so the test does not assume where it is started.
    char folder[4096];
    ASSERT_NE(::getcwd(folder, sizeof folder), nullptr);
    EXPECT_EQ(URL::fileURL("Tool.app").path(), std::string(folder) + "/Tool.app");
}

// `path` is given before standardizing. `standardPath` and `components` are what `path()` and
// `pathComponents()` return afterwards, hence unescaped and without a trailing slash.
struct StandardizeCase {
    const char* name;
    std::string path;
    std::string standardPath;
    std::vector<std::string> components;
};

void PrintTo(const StandardizeCase& c, std::ostream* os) {
    *os << c.name;
}

class StandardizedFileUrlTest : public ::testing::TestWithParam<StandardizeCase> {};

// Resolving works on the text alone, so none of these paths has to exist.
TEST_P(StandardizedFileUrlTest, ResolvesDotsLexically) {
    const auto url = URL::fileURL(GetParam().path).standardized();
    EXPECT_EQ(url.path(), GetParam().standardPath);
    EXPECT_EQ(url.pathComponents(), GetParam().components);
}

// In "/./Applications/./x/../Tool.app/." each "." disappears and ".." removes "x". The final "/."
// leaves a trailing slash in the URL text, which `path()` hides, so the expected path has none.
// Surplus ".." at the root are dropped, repeated slashes count as one, and letter case is kept.
INSTANTIATE_TEST_SUITE_P(Paths,
                         StandardizedFileUrlTest,
                         ::testing::Values(StandardizeCase{"Plain",
                                                           "/Applications/Editor.app",
                                                           "/Applications/Editor.app",
                                                           {"/", "Applications", "Editor.app"}},
                                           StandardizeCase{"Nested",
                                                           "/Applications/Utilities/Console.app",
                                                           "/Applications/Utilities/Console.app",
                                                           {"/", "Applications", "Utilities", "Console.app"}},
                                           StandardizeCase{"ParentResolved",
                                                           "/Users/../Applications/Tool.app",
                                                           "/Applications/Tool.app",
                                                           {"/", "Applications", "Tool.app"}},
                                           StandardizeCase{"DotsDropped",
                                                           "/./Applications/./x/../Tool.app/.",
                                                           "/Applications/Tool.app",
                                                           {"/", "Applications", "Tool.app"}},
                                           StandardizeCase{"AboveRootStaysAtRoot",
                                                           "/../../Applications",
                                                           "/Applications",
                                                           {"/", "Applications"}},
                                           StandardizeCase{"RootOnly", "/", "/", {"/"}},
                                           StandardizeCase{"DoubleSlashes",
                                                           "//Applications//Tool.app",
                                                           "/Applications/Tool.app",
                                                           {"/", "Applications", "Tool.app"}},
                                           StandardizeCase{"LowerCaseKept",
                                                           "/applications/Tool.app",
                                                           "/applications/Tool.app",
                                                           {"/", "applications", "Tool.app"}}),
                         [](const auto& info) { return std::string(info.param.name); });

// Equality compares the texts, so "/a/./b" equals "/a/b" only after standardizing, and case
// matters even where a file system ignores it.
TEST(URL, ComparisonsAreExact) {
    EXPECT_EQ(URL::fileURL("/a/b"), URL::fileURL("/a/b"));
    EXPECT_NE(URL::fileURL("/a/./b"), URL::fileURL("/a/b"));
    EXPECT_EQ(URL::fileURL("/a/./b").standardized(), URL::fileURL("/a/b"));
    EXPECT_NE(URL::fileURL("/A/b"), URL::fileURL("/a/b"));
    // The slash comes from the final "..", which can only name a folder.
    EXPECT_EQ(URL::fileURL("/a/b/..").standardized().absoluteString(), "file:///a/");
}

TEST(URL, AppendingAndDeletingComponents) {
    auto folder = URL::fileURL("/Applications");
    EXPECT_EQ(folder.appendingPathComponent("Editor.app").absoluteString(),
              "file:///Applications/Editor.app");
    // The slash already at the end of the folder must not be doubled.
    EXPECT_EQ(URL::fileURL("/Applications/").appendingPathComponent("My Tool.app").path(),
              "/Applications/My Tool.app");
    // A slash at the end of the component is kept, marking the result as a folder.
    EXPECT_EQ(folder.appendingPathComponent("Contents/").absoluteString(), "file:///Applications/Contents/");
    EXPECT_EQ(URL::fileURL("/Applications/Editor.app").deletingLastPathComponent().absoluteString(),
              "file:///Applications/");
    // The root has no parent, so deleting from it gives the root again.
    EXPECT_EQ(URL::fileURL("/").deletingLastPathComponent().path(), "/");
    // The URL has a host and an empty path, so the "/" between host and component has to be added.
    auto web = URL::parse("https://example.com");
    ASSERT_TRUE(web);
    EXPECT_EQ(web->appendingPathComponent("a b").absoluteString(), "https://example.com/a%20b");
}

}  // namespace
}  // namespace platform
