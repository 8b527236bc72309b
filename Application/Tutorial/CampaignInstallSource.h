#pragma once

namespace velmar {

// Where a download came from, when its campaign names one.
enum class CampaignInstallSource { commandTab };

}  // namespace velmar
