#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

#include "Application/Search/CharacterSequence.h"

namespace velmar {

// A display string's characters and the characters of its folded form: what an attribute holds.
struct FoldedText {
    CharacterSequence text;
    CharacterSequence normalizedText;
};

// Folds each display string once, when it first appears or changes. The switcher's items are
// rebuilt at every retrieval and give their attributes afresh at every request, but their texts
// (application names, window titles) rarely change between two searches: the folded form of a
// text already seen is shared instead of folded again, so a title change refolds that one title.
//
// Texts are kept while searches use them: each search's load of the items' attributes is a round;
// a text that none of the last four rounds asked for is dropped once the cache has grown well
// beyond what one round uses. Thread-safe; one cache serves the process.
class FoldedTextCache {
public:
    static FoldedTextCache& shared();

    // The folded form of `text`, folded now if it is not kept.
    std::shared_ptr<const FoldedText> folded(std::string_view text);

    // Ends a round of requests (a search has read its items' attributes): drops texts that none of
    // the last four rounds asked for, when more than twice this round's are kept.
    void endRound();

    // The texts kept, and how many were folded since the cache was made (for tests and benchmarks).
    std::size_t count() const;
    std::size_t foldCount() const;
    // Drops every text (for benchmarks that measure folding).
    void clear();

private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };
    struct Entry {
        std::shared_ptr<const FoldedText> folded;
        std::uint64_t round = 0;  // the last round that asked for it
    };

    mutable std::mutex mutex_;
    std::unordered_map<std::string, Entry, Hash, std::equal_to<>> entries_;
    std::uint64_t round_ = 0;
    std::size_t askedThisRound_ = 0;
    std::size_t folds_ = 0;
};

}  // namespace velmar
