#pragma once

#include "Application/Search/SearchableAttribute.h"

namespace velmar {

// What the searchers rank: the texts a query is matched against, each under its key, and the
// item kind's weight and bonus in scoring (a distance is divided by the weight; the bonus is
// subtracted from it, so a larger bonus ranks the item higher).
class Searchable {
public:
    virtual ~Searchable() = default;

    // Made afresh on every call, and the same for the same item every time.
    virtual SearchableAttributes searchableAttributes() const = 0;
    virtual double weight() const = 0;
    virtual double bonus() const = 0;
};

}  // namespace velmar
