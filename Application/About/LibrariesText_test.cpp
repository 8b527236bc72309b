// The libraries window's text and the list it comes from: each entry's name, link and licence laid
// out as the window shows them, and a bundled list that is missing, malformed or hostile giving a
// clear log line and whatever it holds that is sound, never a crash.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>

#include "Application/About/LibrariesTextRetriever.h"
#include "Application/About/PlistLibrariesRetriever.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Font.h"
#include "Platform/Foundation/PropertyList.h"
#include "Support/Base/Testing/TemporaryFolder.h"
#include "Support/Logging/Testing/RecordingLogger.h"

namespace velmar {
namespace {

// Serves a list given in advance, so the layout is tested apart from the bundle's file.
// getLibraries() returns a copy, leaving the held list whole for another call.
class FixedLibraries final : public LibrariesRetriever {
public:
    explicit FixedLibraries(std::vector<Library> libraries) : libraries_(std::move(libraries)) {}
    std::vector<Library> getLibraries() const override { return libraries_; }

private:
    std::vector<Library> libraries_;
};

platform::AttributedString textOf(std::vector<Library> libraries) {
    return LibrariesTextRetriever{std::make_shared<FixedLibraries>(std::move(libraries))}.getText();
}

// Counts with AttributedString's own length(), so the offsets in the tests are in the same unit as
// its ranges.
std::size_t utf16Length(const std::string& text) {
    return platform::AttributedString(text).length();
}

TEST(LibrariesTextTest, AnEntryIsItsNameInTheTitleFontTheLinkTheLicenceAndTwoLineFeeds) {
    auto text = textOf({{"spdlog", platform::URL::parse("https://github.com/gabime/spdlog"), "MIT License"}});
    EXPECT_EQ(text.string(), "spdlog - https://github.com/gabime/spdlog\n\nMIT License\n\n");
    platform::TextRange range;
    EXPECT_EQ(text.attribute(platform::fontAttributeName, 0, &range), platform::Font::systemFont(14));
    EXPECT_EQ(range.length, utf16Length("spdlog")) << "only the name carries the font";
    // The name and " - " make 6 + 3 = 9 units, so the link starts at 9.
    std::size_t linkAt = utf16Length("spdlog - ");
    EXPECT_EQ(text.attribute(platform::linkAttributeName, linkAt, &range),
              std::optional<std::string>("https://github.com/gabime/spdlog"));
    EXPECT_EQ(range.location, linkAt);
    EXPECT_EQ(range.length, utf16Length("https://github.com/gabime/spdlog"));
    // Index 6 is the space after the name: the separator is not part of the link.
    EXPECT_FALSE(text.attribute(platform::linkAttributeName, utf16Length("spdlog")));
    EXPECT_FALSE(text.attribute(platform::fontAttributeName, linkAt));
    // The text ends with the licence and two line feeds, so length() - 3 is the licence's last
    // letter.
    EXPECT_FALSE(text.attribute(platform::fontAttributeName, text.length() - 3)) << "the licence has none";
}

struct LayoutCase {
    std::string name;
    std::vector<Library> libraries;
    std::string text;

    friend void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }
};

class LibrariesTextLayoutTest : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(LibrariesTextLayoutTest, LeavesOutWhatAnEntryLacks) {
    EXPECT_EQ(textOf(GetParam().libraries).string(), GetParam().text);
}

// An absent part takes its separator with it: no address means no " - ", no licence only one pair
// of line feeds. An empty name is still appended, so NoName starts with the two line feeds that
// come before "ISC". In InOrder, A has neither part and gives its name and two line feeds before B
// begins.
INSTANTIATE_TEST_SUITE_P(
    Cases,
    LibrariesTextLayoutTest,
    ::testing::Values(
        LayoutCase{"Empty", {}, ""},
        LayoutCase{"NoAddress", {{"SQLite", std::nullopt, "Public domain"}}, "SQLite\n\nPublic domain\n\n"},
        LayoutCase{"NoLicence",
                   {{"cairo", platform::URL::parse("https://cairographics.org/"), std::nullopt}},
                   "cairo - https://cairographics.org/\n\n"},
        LayoutCase{"NoName", {{"", std::nullopt, "ISC"}}, "\n\nISC\n\n"},
        LayoutCase{"InOrder",
                   {{"A", std::nullopt, std::nullopt}, {"B", std::nullopt, "L"}},
                   "A\n\nB\n\nL\n\n"}),
    [](const auto& info) { return info.param.name; });

// A main bundle of its own whose "Libraries.plist" a test writes.
class PlistLibrariesRetrieverTest : public ::testing::Test {
protected:
    // The current main bundle is copied in the initialiser list, before the body replaces it, and
    // the destructor puts it back so that later tests find it unchanged.
    PlistLibrariesRetrieverTest() : previous_(platform::Bundle::main()) {
        bundle_ = platform::Bundle::create((folder_.path() / "Velmar.app").string(), {});
        platform::Bundle::setMain(*bundle_);
    }
    ~PlistLibrariesRetrieverTest() override { platform::Bundle::setMain(previous_); }

    // Writes the text as it stands, so a list can be malformed; the other overload goes through
    // the property-list writer.
    void writeList(const std::string& contents) {
        std::ofstream(std::filesystem::path(bundle_->resourcePath()) / "Libraries.plist") << contents;
    }
    void writeList(const platform::Value& value) {
        ASSERT_TRUE(platform::writePropertyListFile(
            value, (std::filesystem::path(bundle_->resourcePath()) / "Libraries.plist").string()));
    }
    // Makes a new retriever on each call, so none carries anything over from an earlier one; what
    // it logs goes to log, which the tests inspect.
    std::vector<Library> libraries() { return PlistLibrariesRetriever(log).getLibraries(); }

    std::shared_ptr<logging::RecordingLogger> log = std::make_shared<logging::RecordingLogger>();

private:
    // Declared before the two bundles, so destroyed after them: the folder outlives the bundle
    // that lies in it.
    base::testing::TemporaryFolder folder_;
    platform::Bundle previous_;
    std::optional<platform::Bundle> bundle_;
};

// The second entry has numbers and a boolean where text is expected; it stays in the list with an
// empty name and no address or licence, so four entries in give four out. The third and fourth
// hold text that is no web address: they lose the link but keep their place.
TEST_F(PlistLibrariesRetrieverTest, ReadsEachEntryInFileOrderTakingOnlyTextsAndWebAddresses) {
    using platform::Value;
    writeList(Value(Value::List{
        Value(Value::Dictionary{{"Name", Value("ICU")},
                                {"URL", Value("https://icu.unicode.org/")},
                                {"License", Value("Unicode License")}}),
        Value(Value::Dictionary{{"Name", Value(7)}, {"URL", Value(7)}, {"License", Value(true)}}),
        Value(Value::Dictionary{{"Name", Value("pango")}, {"URL", Value("not an address")}}),
        Value(Value::Dictionary{{"Name", Value("x")}, {"URL", Value("file:///etc/passwd")}}),
    }));
    auto list = libraries();
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[0].name, "ICU");
    ASSERT_TRUE(list[0].url);
    EXPECT_EQ(list[0].url->absoluteString(), "https://icu.unicode.org/");
    EXPECT_EQ(list[0].license, "Unicode License");
    EXPECT_EQ(list[1].name, "");
    EXPECT_FALSE(list[1].url);
    EXPECT_FALSE(list[1].license);
    EXPECT_EQ(list[2].name, "pango");
    EXPECT_FALSE(list[2].url) << "no link for what is no web address";
    EXPECT_FALSE(list[3].url) << "only web addresses become links";
}

struct BrokenListCase {
    std::string name;
    std::optional<std::string> contents;  // none: no file
    std::size_t entries;

    friend void PrintTo(const BrokenListCase& c, std::ostream* os) { *os << c.name; }
};

class BrokenLibrariesListTest : public PlistLibrariesRetrieverTest,
                                public ::testing::WithParamInterface<BrokenListCase> {};

// Each case must both give the expected count and leave a log entry; the missing file is made by
// writing nothing.
TEST_P(BrokenLibrariesListTest, GivesWhatIsSoundAndSaysWhatIsNot) {
    const auto& c = GetParam();
    if (c.contents) {
        writeList(*c.contents);
    }
    auto list = libraries();
    EXPECT_EQ(list.size(), c.entries);
    EXPECT_TRUE(log->containsFrom("getLibraries()")) << "the fault is logged";
}

const std::string plistHead = R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0">)";

// Opens 100000 arrays inside the root array and closes them all, so the tags balance and the depth
// is what makes the text unusual. A reader that called itself for each level could run out of
// stack here.
std::string deeplyNested() {
    std::string text = plistHead + "<array>";
    for (int depth = 0; depth < 100000; ++depth) {
        text += "<array>";
    }
    for (int depth = 0; depth < 100000; ++depth) {
        text += "</array>";
    }
    return text + "</array></plist>";
}

// AnElementIsNoDictionary holds a string and a dictionary: the string is skipped and the
// dictionary still counts, so 1 entry comes out. The other cases give an empty list.
INSTANTIATE_TEST_SUITE_P(
    Cases,
    BrokenLibrariesListTest,
    ::testing::Values(
        BrokenListCase{"Missing", std::nullopt, 0},
        BrokenListCase{"NotAPropertyList", std::string("{\"Name\": \"spdlog\"}"), 0},
        BrokenListCase{"RootIsADictionary",
                       plistHead + "<dict><key>Name</key><string>x</string></dict></plist>", 0},
        BrokenListCase{
            "AnElementIsNoDictionary",
            plistHead +
                "<array><string>x</string><dict><key>Name</key><string>y</string></dict></array></plist>",
            1},
        BrokenListCase{"DeeplyNested", deeplyNested(), 0}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace velmar
