/*
 * Checks the preview lookup for each view type against three maps.
 */
#include "Application/Switcher/MixedList/PreviewViewEnabledConfiguration.h"

#include <gtest/gtest.h>

namespace velmar {
namespace {

using hotkey::SwitcherViewTypeName;

TEST(PreviewViewEnabledConfiguration, AnswersFalseForEveryViewTypeItDoesNotEnable) {
    PreviewViewEnabledConfiguration empty;
    PreviewViewEnabledConfiguration cycleOnly({{SwitcherViewTypeName::cycle, true}});
    PreviewViewEnabledConfiguration searchOff({{SwitcherViewTypeName::search, false}});

    for (auto type : hotkey::allSwitcherViewTypeNames) {
        EXPECT_FALSE(empty.isPreviewViewEnabled(type));
        // A single enabled type must not affect the others, which the map does not name.
        EXPECT_EQ(cycleOnly.isPreviewViewEnabled(type), type == SwitcherViewTypeName::cycle);
        // An entry stored as false answers like a missing one.
        EXPECT_FALSE(searchOff.isPreviewViewEnabled(type));
    }
}

}  // namespace
}  // namespace velmar
