#include "Application/Search/CharacterSequence.h"

#include <algorithm>
#include <mutex>
#include <unordered_map>

#include "Platform/Foundation/Graphemes.h"
#include "Platform/Foundation/TextComparison.h"
#include "Platform/Foundation/Unicode.h"

namespace velmar {
namespace {

constexpr CharacterID firstTableID = 0x110000;
// Every code point below the combining diacritical marks, standing alone, is its own Normalization
// Form C (none of them has a singleton decomposition), so the normaliser is not needed for it.
constexpr char32_t firstDecomposingCodePoint = 0x300;

// Characters that are not a single code point in Normalization Form C, numbered in order of first
// sight. Entries are never removed: the table grows with the distinct clusters the process has seen
// (emoji sequences, letters with marks that have no precomposed form), which stays small.
class CharacterTable {
public:
    CharacterID id(const std::string& character) {
        std::lock_guard lock(mutex_);
        auto [found, inserted] = ids_.try_emplace(character, 0);
        if (inserted) {
            found->second = firstTableID + static_cast<CharacterID>(characters_.size());
            characters_.push_back(character);
        }
        return found->second;
    }

    std::string character(CharacterID id) {
        std::lock_guard lock(mutex_);
        return characters_.at(id - firstTableID);
    }

private:
    std::mutex mutex_;
    std::unordered_map<std::string, CharacterID> ids_;
    std::vector<std::string> characters_;
};

CharacterTable& table() {
    static CharacterTable* instance = new CharacterTable();  // never destroyed: used until exit
    return *instance;
}

// A code point that forms a character of its own whatever stands around it (no combining mark,
// joiner, prepended or spacing mark, control, regional indicator, Hangul jamo or emoji), and that is
// its own Normalization Form C: Latin letters with their precomposed accents, and the general
// punctuation (dashes, quotation marks, the ellipsis). Titles made only of these need neither the
// segmenter nor the normaliser.
bool standsAlone(char32_t c) {
    if (c < 0x300) {
        return c >= 0x20 && !(c >= 0x7F && c < 0xA0) && c != 0xAD;
    }
    return c >= 0x2010 && c <= 0x2027;
}

bool isAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

CharacterID idOfCanonicalCharacter(const std::string& character) {
    auto decoded = platform::text::decodeUtf8(character, 0);
    if (decoded.byteCount == character.size()) {
        return static_cast<CharacterID>(decoded.codePoint);
    }
    return table().id(character);
}

}  // namespace

CharacterSequence::CharacterSequence(std::string_view text) : string_(text) {
    if (isAscii(text)) {
        // Every ASCII character is one code point and one cluster, except CR LF, which is one cluster.
        ids_.reserve(text.size());
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
                ids_.push_back(table().id("\r\n"));
                ++i;
            } else {
                ids_.push_back(static_cast<CharacterID>(text[i]));
            }
        }
        return;
    }
    // Every code point a character of its own, in its normal form already.
    std::vector<CharacterID> alone;
    alone.reserve(text.size());
    for (std::size_t offset = 0; offset < text.size();) {
        auto decoded = platform::text::decodeUtf8(text, offset);
        if (!decoded.wellFormed || !standsAlone(decoded.codePoint)) {
            alone.clear();
            break;
        }
        alone.push_back(static_cast<CharacterID>(decoded.codePoint));
        offset += decoded.byteCount;
        if (offset == text.size()) {
            ids_ = std::move(alone);
            return;
        }
    }
    auto boundaries = platform::text::graphemeBoundaries(text);
    ids_.reserve(boundaries.size() - 1);
    for (std::size_t index = 0; index + 1 < boundaries.size(); ++index) {
        auto character = text.substr(boundaries[index], boundaries[index + 1] - boundaries[index]);
        auto decoded = platform::text::decodeUtf8(character, 0);
        if (decoded.byteCount == character.size() && decoded.codePoint < firstDecomposingCodePoint) {
            // One code point before the combining marks: already in Normalization Form C.
            ids_.push_back(static_cast<CharacterID>(decoded.codePoint));
        } else {
            ids_.push_back(idOfCanonicalCharacter(platform::text::normalizedNFC(character)));
        }
    }
}

std::size_t CharacterSequence::commonPrefixLength(const CharacterSequence& other) const {
    auto limit = std::min(size(), other.size());
    auto mismatch =
        std::mismatch(ids_.begin(), ids_.begin() + static_cast<std::ptrdiff_t>(limit), other.ids_.begin());
    return static_cast<std::size_t>(mismatch.first - ids_.begin());
}

bool CharacterSequence::startsWith(const CharacterSequence& prefix) const {
    return prefix.size() <= size() && commonPrefixLength(prefix) == prefix.size();
}

std::string CharacterSequence::character(CharacterID id) {
    if (id < firstTableID) {
        std::string text;
        platform::text::appendUtf8(text, static_cast<char32_t>(id));
        return text;
    }
    return table().character(id);
}

}  // namespace velmar
