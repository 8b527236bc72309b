#include "TrackingIdentifier/QuarantineQueryItemsGetterError.h"

namespace parvane {

QuarantineQueryItemsGetterError::QuarantineQueryItemsGetterError(Case errorCase, std::int32_t code)
    : case_(errorCase), code_(code), description_("SQLError(code: " + std::to_string(code) + ")") {}

}  // namespace parvane
