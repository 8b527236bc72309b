#pragma once

#include <memory>

#include "Application/Search/CharacterSequence.h"
#include "Application/Search/EditDistanceMatrixComputer.h"
#include "Application/Search/EditDistanceMatrixSet.h"

namespace velmar {

// Extends matrix sets to a longer query. One instance serves every searcher.
class EditDistanceMatrixSetComputer {
public:
    explicit EditDistanceMatrixSetComputer(
        std::shared_ptr<const EditDistanceMatrixComputer> editDistanceMatrixComputer)
        : editDistanceMatrixComputer_(std::move(editDistanceMatrixComputer)) {}

    // A new set in which every matrix has a row for every character of the folded `query`: the rows
    // of `set` are shared, and one row block is computed per missing query character, each matrix
    // against the folded attribute text read when the fresh set was made. `set` is left as it was.
    // A query shorter than the set's rows beyond the first stops the program.
    std::shared_ptr<const EditDistanceMatrixSet> computeMatrixSet(const EditDistanceMatrixSet& set,
                                                                  const CharacterSequence& query) const;

    const std::shared_ptr<const EditDistanceMatrixComputer>& editDistanceMatrixComputer() const {
        return editDistanceMatrixComputer_;
    }

private:
    std::shared_ptr<const EditDistanceMatrixComputer> editDistanceMatrixComputer_;
};

}  // namespace velmar
