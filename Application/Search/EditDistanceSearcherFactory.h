#pragma once

#include <memory>
#include <vector>

#include "Application/Search/EditDistanceSearcher.h"

namespace velmar {

// The name under which the composition registers the one serial scheduler of all edit-distance
// work (user-interactive quality of service).
inline constexpr const char* editDistanceSearcherSchedulerName = "editDistanceSearcherScheduler";

// Makes edit-distance searchers with the parts every searcher shares: the computers, the trimmer and
// the one serial scheduler all edit-distance work runs on.
class EditDistanceSearcherFactory {
public:
    EditDistanceSearcherFactory(
        std::shared_ptr<const EditDistanceMatrixSetComputer> editDistanceMatrixSetComputer,
        std::shared_ptr<const EditDistanceMatrixSetTrimmer> editDistanceMatrixSetTrimmer,
        std::shared_ptr<const EditDistanceSearcherResultComputer> editDistanceSearcherResultComputer,
        rx::SchedulerRef scheduler)
        : editDistanceMatrixSetComputer(std::move(editDistanceMatrixSetComputer)),
          editDistanceMatrixSetTrimmer(std::move(editDistanceMatrixSetTrimmer)),
          editDistanceSearcherResultComputer(std::move(editDistanceSearcherResultComputer)),
          scheduler(std::move(scheduler)) {}

    std::shared_ptr<EditDistanceSearcher> makeEditDistanceSearcher(
        std::vector<std::shared_ptr<const Searchable>> data) const {
        return std::make_shared<EditDistanceSearcher>(std::move(data), editDistanceMatrixSetComputer,
                                                      editDistanceMatrixSetTrimmer,
                                                      editDistanceSearcherResultComputer, scheduler);
    }

    std::shared_ptr<const EditDistanceMatrixSetComputer> editDistanceMatrixSetComputer;
    std::shared_ptr<const EditDistanceMatrixSetTrimmer> editDistanceMatrixSetTrimmer;
    std::shared_ptr<const EditDistanceSearcherResultComputer> editDistanceSearcherResultComputer;
    rx::SchedulerRef scheduler;
};

}  // namespace velmar
