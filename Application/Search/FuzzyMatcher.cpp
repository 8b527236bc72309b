#include "Application/Search/FuzzyMatcher.h"

#include <algorithm>
#include <limits>

#include "Application/Search/SearchableAttribute.h"
#include "Platform/Foundation/Graphemes.h"

namespace velmar {
namespace {

constexpr int impossible = std::numeric_limits<int>::min() / 4;

bool isSeparator(const std::string& character) {
    if (character.size() != 1) {
        return false;
    }
    char c = character[0];
    return c == ' ' || c == '-' || c == '_' || c == '.' || c == '/' || c == '\\' || c == ':' || c == '(' ||
           c == '[' || c == '|' || c == ',' || c == '\t';
}

bool isAsciiLower(const std::string& character) {
    return character.size() == 1 && character[0] >= 'a' && character[0] <= 'z';
}

bool isAsciiUpper(const std::string& character) {
    return character.size() == 1 && character[0] >= 'A' && character[0] <= 'Z';
}

}  // namespace

FuzzyMatcher::Prepared::Prepared(std::string_view text) : text_(text) {
    // Fold character by character, so that each folded character knows the character it came from
    // (and so whether it starts a word).
    auto characters = platform::text::graphemeClusters(text);
    std::string folded;
    for (std::size_t index = 0; index < characters.size(); ++index) {
        auto piece = CharacterSequence(SearchableAttribute::folding(characters[index]));
        int bonus = 0;
        if (index == 0 || isSeparator(characters[index - 1])) {
            bonus = wordStartBonus;
        } else if (isAsciiUpper(characters[index]) && isAsciiLower(characters[index - 1])) {
            bonus = capitalAfterLowerBonus;
        }
        for (std::size_t k = 0; k < piece.size(); ++k) {
            positionBonus_.push_back(k == 0 ? bonus : 0);
        }
        folded += piece.string();
    }
    folded_ = CharacterSequence(folded);
    if (folded_.size() != positionBonus_.size()) {
        // Folding the pieces apart did not add up to the whole (a mark that joins its neighbour):
        // keep the whole, with word starts after separators only.
        folded_ = CharacterSequence(SearchableAttribute::folding(text));
        positionBonus_.assign(folded_.size(), 0);
        if (!positionBonus_.empty()) {
            positionBonus_[0] = wordStartBonus;
        }
    }
}

FuzzyMatcher::Match FuzzyMatcher::match(std::string_view pattern, const Prepared& text) {
    CharacterSequence query(SearchableAttribute::folding(pattern));
    const std::size_t n = query.size();
    const std::size_t m = text.folded_.size();
    if (n == 0 || n > m) {
        return {};
    }
    // d[i][j]: the best score with query character i matched at text position j, and from[i][j] the
    // position of character i - 1 in that placement.
    // best[i][j]: the best score with character i matched at or before j, each position after the
    // match charged as a gap, and at[i][j] where character i is matched in it.
    std::vector<int> d(n * m, impossible);
    std::vector<std::size_t> from(n * m, 0);
    std::vector<int> best(n * m, impossible);
    std::vector<std::size_t> at(n * m, 0);
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = 0; j < m; ++j) {
            const std::size_t cell = i * m + j;
            if (query[i] == text.folded_[j]) {
                const int points = matchPoints + text.positionBonus_[j];
                if (i == 0) {
                    // A leading gap costs half as much as one between matched characters.
                    d[cell] = points - static_cast<int>(j) * gapPenalty / 2;
                } else if (j > 0) {
                    const std::size_t before = cell - m - 1;  // (i - 1, j - 1)
                    if (best[before] > impossible) {
                        d[cell] = best[before] + points;
                        from[cell] = at[before];
                    }
                    if (d[before] > impossible && d[before] + points + consecutiveBonus >= d[cell]) {
                        d[cell] = d[before] + points + consecutiveBonus;
                        from[cell] = j - 1;
                    }
                }
            }
            const int carried =
                j > 0 && best[cell - 1] > impossible ? best[cell - 1] - gapPenalty : impossible;
            if (d[cell] > impossible && d[cell] >= carried) {
                best[cell] = d[cell];
                at[cell] = j;
            } else if (carried > impossible) {
                best[cell] = carried;
                at[cell] = at[cell - 1];
            }
        }
    }
    // The last character where it scores best (the earliest such place); what follows it costs
    // nothing.
    const int* lastRow = d.data() + (n - 1) * m;
    const std::size_t end = static_cast<std::size_t>(std::max_element(lastRow, lastRow + m) - lastRow);
    if (lastRow[end] <= impossible) {
        return {};
    }
    std::vector<std::size_t> positions(n);
    std::size_t walk = end;
    for (std::size_t i = n; i-- > 0;) {
        positions[i] = walk;
        walk = from[i * m + walk];
    }
    Match result;
    result.weight = std::max(1, lastRow[end]);
    for (std::size_t position : positions) {
        if (!result.parts.empty() && result.parts.back().location + result.parts.back().length == position) {
            ++result.parts.back().length;
        } else {
            result.parts.push_back({position, 1});
        }
    }
    return result;
}

}  // namespace velmar
