#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "Application/Search/CharacterSequence.h"

namespace velmar {

// A small fuzzy matcher: the pattern's characters must occur in the text in order (a subsequence);
// among all such placements the best is chosen by points, in the spirit of fzy: every matched
// character earns points, more at the start of a word and after a lower-case letter followed by a
// capital, more again right after the previous matched character, and every skipped character in
// between costs a little. Characters are compared folded (case and diacritics do not count), and
// positions count characters of the folded text, as the edit-distance search counts them.
//
// A text is prepared once (`Prepared`) and matched against any number of patterns.
class FuzzyMatcher {
public:
    // A text ready for matching.
    class Prepared {
    public:
        explicit Prepared(std::string_view text);

        const std::string& text() const { return text_; }
        std::size_t size() const { return folded_.size(); }

    private:
        friend class FuzzyMatcher;

        std::string text_;
        CharacterSequence folded_;
        // Points for matching each folded character where it stands (start of a word, and so on).
        std::vector<int> positionBonus_;
    };

    // One run of matched characters: where it starts and how many characters it spans.
    struct Part {
        std::size_t location = 0;
        std::size_t length = 0;
        bool operator==(const Part&) const = default;
    };

    struct Match {
        // Larger is better; 0 means no match.
        int weight = 0;
        // In text order; empty without a match.
        std::vector<Part> parts;
    };

    // The best placement of `pattern` in the text. The empty pattern matches nothing.
    static Match match(std::string_view pattern, const Prepared& text);

    // The points of the scoring, for tests and tuning.
    static constexpr int matchPoints = 16;
    static constexpr int wordStartBonus = 10;
    static constexpr int capitalAfterLowerBonus = 8;
    static constexpr int consecutiveBonus = 12;
    static constexpr int gapPenalty = 1;
};

}  // namespace velmar
