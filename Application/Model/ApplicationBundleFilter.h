#pragma once

#include "Application/Model/FiltersByBundle.h"

namespace velmar {

// Filters installed applications by their bundles; installed applications are never listed here.
class ApplicationBundleFilter final : public FiltersByBundle {};

}  // namespace velmar
