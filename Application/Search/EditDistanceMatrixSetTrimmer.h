#pragma once

#include <cstddef>
#include <memory>

#include "Application/Search/EditDistanceMatrixSet.h"

namespace velmar {

// Shortens matrix sets to a shorter query. No state; one instance serves every searcher.
class EditDistanceMatrixSetTrimmer {
public:
    // A new set in which every matrix keeps only its first (rows − droppingRows) rows: exactly the
    // rows the shorter query would have produced. Nothing is computed and `set` is left as it was.
    // Dropping the first row (droppingRows ≥ rows) stops the program.
    std::shared_ptr<const EditDistanceMatrixSet> trimMatrixSet(const EditDistanceMatrixSet& set,
                                                               std::size_t droppingRows) const;
};

}  // namespace velmar
