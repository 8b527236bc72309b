#pragma once

#include "Application/Search/ReactiveSearcher.h"

namespace velmar {

// A searcher by substrings that was never written: every operation stops the program with
// "not implemented". Nothing makes one.
class SortedSubstringSearcher final : public ReactiveSearcher {
public:
    void search(const std::string& query) override;
    void loadData() override;
    void loadData(std::vector<std::shared_ptr<const Searchable>> searchables) override;
    rx::Observable<SearchResults> results() override;
};

}  // namespace velmar
