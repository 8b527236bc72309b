#include "Application/Search/SearchableAttribute.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <unordered_set>

namespace velmar {
namespace {

std::string characterAt(const CharacterSequence& sequence, std::size_t index) {
    return CharacterSequence::character(sequence[index]);
}

TEST(SearchableAttribute, KeepsTheDisplayedTextAndFoldsCaseAndAccents) {
    SearchableAttribute attribute("\u00c9");  // É

    ASSERT_EQ(attribute.text().size(), 1u);
    EXPECT_EQ(characterAt(attribute.text(), 0), "\u00c9");
    ASSERT_EQ(attribute.normalizedText().size(), 1u);
    EXPECT_EQ(characterAt(attribute.normalizedText(), 0), "e");

    SearchableAttribute title("Caf\u00e9 Cr\u00e8me: 2 Notes!");
    EXPECT_EQ(title.text().string(), "Caf\u00e9 Cr\u00e8me: 2 Notes!");
    EXPECT_EQ(title.normalizedText(), CharacterSequence("cafe creme: 2 notes!"));
}

TEST(SearchableAttribute, CountsCharactersNotCodePoints) {
    SearchableAttribute precomposed("Caf\u00e9");
    SearchableAttribute decomposed("Cafe\u0301");

    EXPECT_EQ(precomposed.text().size(), 4u);
    EXPECT_EQ(decomposed.text().size(), 4u);
    EXPECT_EQ(precomposed, decomposed);
    EXPECT_EQ(std::hash<SearchableAttribute>{}(precomposed), std::hash<SearchableAttribute>{}(decomposed));
    // An emoji with a skin-tone modifier and a flag are one character each.
    EXPECT_EQ(SearchableAttribute("\U0001F44D\U0001F3FD \U0001F1EB\U0001F1F7").text().size(), 3u);
}

TEST(SearchableAttribute, TheEmptyStringGivesEmptySequences) {
    SearchableAttribute attribute("");
    EXPECT_TRUE(attribute.text().empty());
    EXPECT_TRUE(attribute.normalizedText().empty());
}

TEST(SearchableAttribute, EqualityAndHashLookOnlyAtTheDisplayedText) {
    SearchableAttribute a(CharacterSequence("Mail"), CharacterSequence("mail"));
    SearchableAttribute b(CharacterSequence("Mail"), CharacterSequence("something else"));
    SearchableAttribute c(CharacterSequence("mail"), CharacterSequence("mail"));

    EXPECT_EQ(a, b);
    EXPECT_EQ(std::hash<SearchableAttribute>{}(a), std::hash<SearchableAttribute>{}(b));
    EXPECT_NE(a, c);
    std::unordered_set<SearchableAttribute> set{a, b, c};
    EXPECT_EQ(set.size(), 2u);
}

TEST(SearchableAttribute, FoldingCanChangeTheNumberOfCharacters) {
    // "ß" folds into two letters: the folded text is longer than the displayed one.
    SearchableAttribute street("Stra\u00dfe");
    EXPECT_EQ(street.text().size(), 6u);
    EXPECT_EQ(street.normalizedText(), CharacterSequence("strasse"));

    // A lone combining mark is a character of its own and folding removes it.
    SearchableAttribute mark("\u0301a");
    EXPECT_EQ(mark.text().size(), 2u);
    EXPECT_EQ(mark.normalizedText(), CharacterSequence("a"));
}

TEST(SearchableAttribute, FoldsAsciiLikeThePlatform) {
    // The shortcut for ASCII must give what the platform's folding gives.
    std::string ascii;
    for (int c = 1; c < 0x80; ++c) {
        ascii.push_back(static_cast<char>(c));
    }
    SearchableAttribute attribute(ascii);
    // The same text with one accented letter after it takes the platform's path.
    auto viaPlatform = CharacterSequence(SearchableAttribute::folding(ascii + "\u00e9"));
    ASSERT_EQ(viaPlatform.size(), attribute.normalizedText().size() + 1);
    for (std::size_t i = 0; i < attribute.normalizedText().size(); ++i) {
        EXPECT_EQ(viaPlatform[i], attribute.normalizedText()[i]) << "at " << i;
    }
}

TEST(CharacterSequence, SplitsLatinTextAndPunctuationLikeTheSegmenter) {
    // Text of letters with precomposed accents and dashes is split without the segmenter; an emoji at
    // the end sends the same text through the segmenter and the normaliser, character by character.
    for (std::string text : {"R\u00e9sum\u00e9 \u2013 \u201cDraft\u201d \u2026 \u00a9 \u00d7 \u00df \u0153",
                             "\u00c5ngstr\u00f6m \u2014 \u00fe\u00f0 \u01c4 \u0250 \u02ff"}) {
        CharacterSequence fast(text);
        CharacterSequence segmented(text + "\U0001F600");
        ASSERT_EQ(segmented.size(), fast.size() + 1) << text;
        for (std::size_t i = 0; i < fast.size(); ++i) {
            EXPECT_EQ(fast[i], segmented[i]) << text << " at " << i;
        }
    }
    // A decomposed accent is not taken apart from its letter.
    EXPECT_EQ(CharacterSequence("e\u0301\u2013").size(), 2u);
}

TEST(CharacterSequence, ComparesCharactersUnderCanonicalEquivalence) {
    CharacterSequence precomposed("\u00e9t\u00e9");
    CharacterSequence decomposed("e\u0301te\u0301");
    EXPECT_EQ(precomposed, decomposed);
    EXPECT_TRUE(CharacterSequence("e\u0301t\u00e9x").startsWith(precomposed));
    // A Hangul syllable equals its conjoining jamo.
    EXPECT_EQ(CharacterSequence("\uD55C"), CharacterSequence("\u1112\u1161\u11AB"));
    // "e" is no prefix of "é": characters are compared whole.
    EXPECT_FALSE(precomposed.startsWith(CharacterSequence("e")));
    EXPECT_EQ(CharacterSequence("abc").commonPrefixLength(CharacterSequence("abx")), 2u);
    // CR LF is one character.
    EXPECT_EQ(CharacterSequence("a\r\nb").size(), 3u);
}

}  // namespace
}  // namespace velmar
