#pragma once

#include <vector>

#include "Platform/Foundation/URLComponents.h"
#include "Support/Rx/Single.h"
#include "TrackingIdentifier/TIDData.h"

namespace parvane {

// The tracking values of a download URL's query items: for each of "tid", "campaign" and "mode"
// the value of the first item with exactly that name (case-sensitive); absent when there is no such
// item or it has no value. A later item with the same name does not count. Yields at once and
// never fails.
rx::Single<TIDData> tidData(const std::vector<platform::QueryItem>& from);

}  // namespace parvane
