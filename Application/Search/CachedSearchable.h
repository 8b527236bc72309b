#pragma once

#include <map>
#include <memory>
#include <string>

#include "Application/Search/FuzzyMatcher.h"
#include "Application/Switcher/MixedList/Searchable.h"

namespace velmar {

// An item with each of its attributes prepared for the fuzzy matcher once, at load.
struct CachedSearchable {
    explicit CachedSearchable(std::shared_ptr<const Searchable> original);

    std::shared_ptr<const Searchable> original;
    // The matcher's form of each attribute's displayed text, by key.
    std::map<std::string, FuzzyMatcher::Prepared> searchableAttributes;
};

}  // namespace velmar
