#include "Application/Search/FoldedTextCache.h"

#include "Application/Search/SearchableAttribute.h"

namespace velmar {
namespace {

// Below this many texts nothing is dropped: a small desktop's texts stay for good.
constexpr std::size_t keptWithoutSweeping = 4096;
// A text stays while one of this many rounds asked for it: a search's texts outlive the
// drill-downs (rounds over a few items) made before the next search.
constexpr std::uint64_t roundsKept = 4;

}  // namespace

FoldedTextCache& FoldedTextCache::shared() {
    static FoldedTextCache* instance = new FoldedTextCache();  // never destroyed: used until exit
    return *instance;
}

std::shared_ptr<const FoldedText> FoldedTextCache::folded(std::string_view text) {
    {
        std::lock_guard lock(mutex_);
        auto found = entries_.find(text);
        if (found != entries_.end()) {
            if (found->second.round != round_) {
                found->second.round = round_;
                ++askedThisRound_;
            }
            return found->second.folded;
        }
    }
    // Folding takes the normaliser and the segmenter: not under the lock.
    auto made = std::make_shared<const FoldedText>(
        FoldedText{CharacterSequence(text), CharacterSequence(SearchableAttribute::folding(text))});
    std::lock_guard lock(mutex_);
    auto [entry, inserted] = entries_.try_emplace(std::string(text), Entry{made, round_});
    if (inserted) {
        ++askedThisRound_;
        ++folds_;
    }
    return entry->second.folded;
}

void FoldedTextCache::endRound() {
    std::lock_guard lock(mutex_);
    if (entries_.size() > keptWithoutSweeping && entries_.size() > 2 * askedThisRound_) {
        std::erase_if(entries_,
                      [this](const auto& entry) { return entry.second.round + roundsKept <= round_; });
    }
    ++round_;
    askedThisRound_ = 0;
}

std::size_t FoldedTextCache::count() const {
    std::lock_guard lock(mutex_);
    return entries_.size();
}

std::size_t FoldedTextCache::foldCount() const {
    std::lock_guard lock(mutex_);
    return folds_;
}

void FoldedTextCache::clear() {
    std::lock_guard lock(mutex_);
    entries_.clear();
}

}  // namespace velmar
