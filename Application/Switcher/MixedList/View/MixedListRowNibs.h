#pragma once

#include "Platform/UI/Resources/Nib.h"

namespace velmar {

// The interface files of the list rows: an icon at the left, the texts beside it and a highlight
// box behind them, 32 points high.
void buildMixedListRowNib(platform::ui::NibLoader& nib, bool twoTexts, bool applicationRow);

}  // namespace velmar
