// The desktop entry reader: groups, keys and their localised forms, comments, the string escapes,
// and lines it cannot read (passed over and noted, never a failure); and the Exec line written
// with the format's quoting and read back as a launcher reads it (exact texts for hostile paths).

#include "Platform/Foundation/DesktopEntry.h"

#include <gtest/gtest.h>

#include <ostream>

namespace platform::desktopentry {
namespace {

using Arguments = std::vector<std::string>;

struct ExecCase {
    std::string name;
    Arguments arguments;
    std::string value;  // as it stands in the file after "Exec="
    // Lets a failing case be shown by its name instead of by the bytes of the struct.
    friend void PrintTo(const ExecCase& c, std::ostream* os) { *os << c.name; }
};

class ExecQuotingTest : public ::testing::TestWithParam<ExecCase> {};

// Both directions are checked against the same exact text, so a mistake that writing and reading
// share would still show.
TEST_P(ExecQuotingTest, IsWrittenAsTheFormatQuotesItAndReadBackAsItWas) {
    const auto& c = GetParam();
    EXPECT_EQ(execValue(c.arguments), c.value);
    EXPECT_EQ(execArguments(c.value), c.arguments);
}

// The quoted expected texts are raw strings, so each backslash is one the file would hold: a $ in
// quotes takes two, a backslash four. Percent signs and non-ASCII letters alone bring no quotes,
// while an apostrophe brings quotes but no escape. The lambda makes the case name part of the test
// name, so names must be unique and without spaces.
INSTANTIATE_TEST_SUITE_P(
    Paths,
    ExecQuotingTest,
    ::testing::Values(ExecCase{"Plain",
                               {"/usr/local/bin/Velmar", "--platform=x11"},
                               "/usr/local/bin/Velmar --platform=x11"},
                      ExecCase{"Space",
                               {"/opt/My Apps/Velmar", "--platform=x11"},
                               R"("/opt/My Apps/Velmar" --platform=x11)"},
                      ExecCase{"Percent", {"/opt/100%/Velmar"}, "/opt/100%%/Velmar"},
                      ExecCase{"PercentInQuotes", {"/opt/50% off/%f"}, R"("/opt/50%% off/%%f")"},
                      ExecCase{"DoubleQuote", {R"(/opt/a"b/Velmar)"}, R"("/opt/a\\"b/Velmar")"},
                      ExecCase{"SingleQuote", {"/opt/it's/Velmar"}, R"("/opt/it's/Velmar")"},
                      ExecCase{"Dollar", {"/opt/$HOME/Velmar"}, R"("/opt/\\$HOME/Velmar")"},
                      ExecCase{"Backslash", {R"(/opt/a\b/Velmar)"}, R"("/opt/a\\\\b/Velmar")"},
                      ExecCase{"Backtick", {"/opt/`id`/Velmar"}, R"("/opt/\\`id\\`/Velmar")"},
                      ExecCase{"CommandSeparators", {"/opt/a;b&c|d/Velmar"}, R"("/opt/a;b&c|d/Velmar")"},
                      ExecCase{"Substitution", {"/opt/$(touch x)/Velmar"}, R"("/opt/\\$(touch x)/Velmar")"},
                      ExecCase{"Unicode", {"/opt/Ünïcødé/Velmar"}, "/opt/Ünïcødé/Velmar"}),
    [](const auto& info) { return info.param.name; });

// Covers an empty list, an empty argument, control characters and a byte that is no UTF-8. The tab
// matters: it is among the characters that call for quoting, yet the control check comes first and
// refuses it.
TEST(ExecLine, WhatADesktopEntryCannotHoldIsRefused) {
    for (const auto& arguments :
         std::vector<Arguments>{{}, {""}, {"/opt/a\nb/Velmar"}, {"/opt/a\tb"}, {"/opt/\xff/Velmar"}}) {
        EXPECT_EQ(execValue(arguments), std::nullopt) << ::testing::PrintToString(arguments);
    }
}

TEST(ExecLine, IsReadAsALauncherReadsIt) {
    struct Case {
        std::string value;
        std::optional<Arguments> arguments;
    };
    // %U and %f stand alone and vanish, while %%d is a doubled percent and a plain d, giving %d.
    // In "/bin/pr"og the quote closes mid-argument and the rest joins on. A lone %U leaves no
    // argument at all, so the result is nothing, the same as for an empty value or an open quote.
    for (const auto& c : std::vector<Case>{
             {"  /bin/prog   a  ", Arguments{"/bin/prog", "a"}},
             {"/bin/prog %U --x=%%d %f", Arguments{"/bin/prog", "--x=%d"}},
             {R"(/bin/prog\sa)", Arguments{"/bin/prog", "a"}},  // the string escape comes first
             {R"("/bin/pr"og)", Arguments{"/bin/prog"}},
             {R"("/bin/open)", std::nullopt},
             {"%U", std::nullopt},
             {"", std::nullopt},
         }) {
        EXPECT_EQ(execArguments(c.value), c.arguments) << c.value;
    }
}

TEST(DesktopEntryFile, ReadsEveryGroupsKeysAndPassesOverCommentsAndBlankLines) {
    // The first header ends in \r\n, which must not spoil the closing bracket test; the indented #
    // line still counts as a comment, because lines are trimmed before their first character is
    // looked at.
    const File file = parse(
        "# a comment before any group\n"
        "\n"
        "[Desktop Entry]\r\n"
        "  Type = Application\n"
        "Name=Velmar\n"
        "Name[de]=Fenster\n"
        "   # Hidden=true\n"
        "Icon=first\n"
        "Icon=second\n"
        "Empty=\n"
        "X-Vendor-Key=kept\n"
        "\n"
        "[Desktop Action New]\n"
        "Exec=/bin/other\n");
    EXPECT_TRUE(file.malformedLines.empty());
    // Asserted, not expected: the next lines index the groups and would read past the end.
    ASSERT_EQ(file.groups.size(), 2u);
    EXPECT_EQ(file.groups[0].name(), "Desktop Entry");
    EXPECT_EQ(file.groups[1].name(), "Desktop Action New");
    const Group* main = file.group("Desktop Entry");
    ASSERT_NE(main, nullptr);
    // The second Icon has replaced the first without being noted as malformed, and Empty= is a key
    // with an empty value, not a missing one.
    EXPECT_EQ(main->values(), (std::map<std::string, std::string, std::less<>>{{"Type", "Application"},
                                                                               {"Name", "Velmar"},
                                                                               {"Name[de]", "Fenster"},
                                                                               {"Icon", "second"},
                                                                               {"Empty", ""},
                                                                               {"X-Vendor-Key", "kept"}}));
    EXPECT_EQ(main->raw("Hidden"), std::nullopt);
    EXPECT_EQ(main->raw("Exec"), std::nullopt) << "another group's key";
    EXPECT_EQ(file.group("Desktop Action New")->raw("Exec"), "/bin/other");
    EXPECT_EQ(file.group("Other"), nullptr);
}

TEST(DesktopEntryFile, StringEscapesAndBooleansAreReadAsTheFormatDefinesThem) {
    const File file = parse(
        "[Desktop Entry]\n"
        R"(Comment=a\sb\nc\td\re\\f\;g\qh\)"
        "\n"
        "Yes=true\nNo=false\nOther=True\nOne=1\n");
    const Group& group = file.groups.at(0);
    EXPECT_EQ(group.raw("Comment"), R"(a\sb\nc\td\re\\f\;g\qh\)");
    // \; and \q are no known escapes and keep their backslash, \\f becomes a backslash and an f,
    // and the backslash at the end stays for want of a partner.
    EXPECT_EQ(group.string("Comment"), "a b\nc\td\re\\f\\;g\\qh\\");
    EXPECT_EQ(group.string("Missing"), std::nullopt);
    EXPECT_EQ(group.boolean("Yes"), true);
    EXPECT_EQ(group.boolean("No"), false);
    EXPECT_EQ(group.boolean("Other"), std::nullopt);
    EXPECT_EQ(group.boolean("One"), std::nullopt);
    EXPECT_EQ(group.boolean("Missing"), std::nullopt);
}

TEST(DesktopEntryFile, ALocaleStringTakesTheMostSpecificLocalisedKeyThere) {
    const File file = parse(
        "[Desktop Entry]\n"
        "Name=Window\n"
        "Name[de]=Fenster\n"
        "Name[de_AT]=Fensterl\n"
        "Name[sr@latin]=Prozor\n"
        "Name[sr_RS@latin]=Prozorče\n"
        R"(Name[fr]=Fen\stre)"
        "\n");
    const Group& group = file.groups.at(0);
    struct Case {
        std::string locale;
        std::string name;
    };
    // de_AT.UTF-8@euro finds no de_AT@euro and takes de_AT next. sr_ME@latin tries sr_ME@latin,
    // sr_ME and then sr@latin, which is there; sr_RS without the modifier looks for sr_RS and sr,
    // so the @latin keys do not apply. fr_FR falls back to fr, whose \s is decoded to a space. An
    // empty locale and a bare @latin have no language and take the plain key.
    for (const auto& c : std::vector<Case>{{"de_AT.UTF-8@euro", "Fensterl"},
                                           {"de_AT", "Fensterl"},
                                           {"de_CH.UTF-8", "Fenster"},
                                           {"de", "Fenster"},
                                           {"sr_RS@latin", "Prozorče"},
                                           {"sr_ME@latin", "Prozor"},
                                           {"sr_RS", "Window"},
                                           {"fr_FR", "Fen tre"},
                                           {"en_GB", "Window"},
                                           {"C", "Window"},
                                           {"", "Window"},
                                           {"@latin", "Window"}}) {
        EXPECT_EQ(group.localeString("Name", c.locale), c.name) << c.locale;
    }
    EXPECT_EQ(group.localeString("Missing", "de"), std::nullopt);
}

TEST(DesktopEntryFile, LinesItCannotReadArePassedOverAndNoted) {
    using Keys = std::map<std::string, std::string, std::less<>>;
    struct Case {
        std::string name;
        std::string text;
        std::vector<std::size_t> malformed;
        Keys entry;  // the keys of [Desktop Entry]
    };
    const std::vector<Case> cases = {
        {"a key before any group", "Icon=floating\n[Desktop Entry]\nIcon=x\n", {1}, {{"Icon", "x"}}},
        {"a line without '='", "[Desktop Entry]\nnot a key\nIcon=x\n", {2}, {{"Icon", "x"}}},
        {"no key name", "[Desktop Entry]\n=value\nIcon=x\n", {2}, {{"Icon", "x"}}},
        {"a key with other characters",
         "[Desktop Entry]\nIc on=a\nIcön=b\nIcon_x=c\nIcon=x\n",
         {2, 3, 4},
         {{"Icon", "x"}}},
        {"a broken locale",
         "[Desktop Entry]\nName[de=a\nName[]=b\nName[d e]=c\nName[de]x=d\n",
         {2, 3, 4, 5},
         {}},
        {"a header left open", "[Desktop Entry\nIcon=lost\n[Desktop Entry]\nIcon=x\n", {1}, {{"Icon", "x"}}},
        {"a group given twice",
         "[Desktop Entry]\nIcon=x\n[Desktop Entry]\nIcon=y\nName=z\n",
         {3},
         {{"Icon", "x"}}},
        {"an empty group name", "[]\nIcon=lost\n[Desktop Entry]\n", {1}, {}},
        {"a group name with a bracket", "[A]B]\nIcon=lost\n[Desktop Entry]\n", {1}, {}},
        {"binary",
         std::string("[Desktop Entry]\n\x89PNG\r\n\x1a\n\0\0garbage\nIcon=x", 40),
         {2, 3, 4},
         {{"Icon", "x"}}},
        {"no line break at the end", "[Desktop Entry]\nIcon=x", {}, {{"Icon", "x"}}},
        {"only line breaks", "\n\n\r\n", {}, {}},
    };
    for (const auto& c : cases) {
        const File file = parse(c.text);
        EXPECT_EQ(file.malformedLines, c.malformed) << c.name;
        const Group* entry = file.group("Desktop Entry");
        // A missing group counts as no keys, which keeps the comparison from following a null
        // pointer in the case of line breaks alone.
        EXPECT_EQ(entry ? entry->values() : Keys(), c.entry) << c.name;
    }
    EXPECT_TRUE(parse("").groups.empty());
    EXPECT_EQ(parse("[Other]\nType=Application\n").group("Desktop Entry"), nullptr);
}

}  // namespace
}  // namespace platform::desktopentry
