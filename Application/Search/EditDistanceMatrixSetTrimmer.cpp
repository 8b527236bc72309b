/*
 * Shortens a matrix set by building a new one over the same layout and a shorter list of the same
 * row blocks, so no cells are computed or copied.
 */
#include "Application/Search/EditDistanceMatrixSetTrimmer.h"

#include "Support/Base/BrokenInvariant.h"

namespace velmar {

std::shared_ptr<const EditDistanceMatrixSet> EditDistanceMatrixSetTrimmer::trimMatrixSet(
    const EditDistanceMatrixSet& set,
    std::size_t droppingRows) const {
    // Of four rows, at most three can be dropped.
    if (droppingRows >= set.rowCount()) {
        base::stopOnBrokenInvariant("trimMatrixSet(_:droppingRows:): trimming would drop the first row");
    }
    const auto& rows = set.rows();
    std::vector<RowBlockRef> kept(rows.begin(), rows.end() - static_cast<std::ptrdiff_t>(droppingRows));
    return std::make_shared<EditDistanceMatrixSet>(set.layout(), std::move(kept));
}

}  // namespace velmar
