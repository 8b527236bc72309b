/*
 * Declares a preferences pane that reads four settings through getter interfaces and writes each
 * through a matching setter, so the pane itself holds no copy of a setting. Controls reach it
 * through named outlets, and each user change comes back through an action method that takes the
 * sending control. The size mode is the one setting whose value decides which other rows are
 * visible. Sliders work in percent while the stored values are fractions, so a stored width of 0.8
 * appears as 80.
 */
#pragma once

#include <memory>

#include "Application/Theme/GetsOpacity.h"
#include "Application/Theme/GetsSearchMatchStyle.h"
#include "Application/Theme/GetsSizeMode.h"
#include "Application/Theme/GetsTheme.h"
#include "Application/Theme/SetsOpacity.h"
#include "Application/Theme/SetsSearchMatchStyle.h"
#include "Application/Theme/SetsSizeMode.h"
#include "Application/Theme/SetsTheme.h"
#include "Platform/UI/Controls/PopUpButton.h"
#include "Platform/UI/Controls/Slider.h"
#include "Platform/UI/Resources/Outlet.h"
#include "Platform/UI/Windows/ViewController.h"

namespace velmar {

// The Appearance tab of the preferences: the switcher's size (full screen, or relative with width
// and height in percent of the full-screen size). The theme, match-style and opacity rows work but
// are hidden. Every change is written at once through the settings' setters. Main thread.
class AppearanceViewController final : public platform::ui::ViewController {
public:
    static constexpr const char* nibName = "AppearanceViewController";
    // Choosing the relative size always starts from this fraction of the width and of the height.
    static constexpr double defaultRelativeScale = 0.5;

    // Getter and setter come in pairs, one pair per setting, in the order theme, match style,
    // opacity, size mode. The pane shares ownership of all eight.
    AppearanceViewController(std::shared_ptr<GetsTheme> getsTheme,
                             std::shared_ptr<SetsTheme> setsTheme,
                             std::shared_ptr<GetsSearchMatchStyle> getsSearchMatchStyle,
                             std::shared_ptr<SetsSearchMatchStyle> setsSearchMatchStyle,
                             std::shared_ptr<GetsOpacity> getsOpacity,
                             std::shared_ptr<SetsOpacity> setsOpacity,
                             std::shared_ptr<GetsSizeMode> getsSizeMode,
                             std::shared_ptr<SetsSizeMode> setsSizeMode);
    // Made only in code.
    explicit AppearanceViewController(const platform::ui::Coder& coder);

    // Once this has run, the controls show the stored values, hidden rows included: a stored
    // opacity of 0.35 puts the opacity slider at 35.
    void viewDidLoad() override;

    void lightThemeAction(const std::shared_ptr<platform::ui::Object>& sender);
    void darkThemeAction(const std::shared_ptr<platform::ui::Object>& sender);
    void underlineMatchingSearchMatchStyleAction(const std::shared_ptr<platform::ui::Object>& sender);
    void noneSearchMatchStyleAction(const std::shared_ptr<platform::ui::Object>& sender);
    void opacityAction(const std::shared_ptr<platform::ui::Object>& sender);
    void fullscreenSizeAction(const std::shared_ptr<platform::ui::Object>& sender);
    // Replaces the earlier scales instead of restoring them: with 0.8 by 0.6 stored, choosing
    // relative again stores 0.5 by 0.5 and moves both sliders to 50.
    void relativeSizeAction(const std::shared_ptr<platform::ui::Object>& sender);
    // Changes the width scale and keeps the height: 70 on the slider turns 0.5 by 0.4 into 0.7 by
    // 0.4. In full-screen mode a slider move stores nothing.
    void relativeSizeWidthAction(const std::shared_ptr<platform::ui::Object>& sender);
    void relativeSizeHeightAction(const std::shared_ptr<platform::ui::Object>& sender);

    // The string is the name under which the outlet is connected, so it has to change together
    // with whatever connects it.
    platform::ui::Outlet<platform::ui::View> themeRow{this, "themeRow"};
    platform::ui::Outlet<platform::ui::View> searchMatchStyleRow{this, "searchMatchStyleRow"};
    platform::ui::Outlet<platform::ui::View> opacityRow{this, "opacityRow"};
    platform::ui::Outlet<platform::ui::PopUpButton> themePopupButton{this, "themePopupButton"};
    platform::ui::Outlet<platform::ui::PopUpButton> searchMatchStylePopupButton{
        this, "searchMatchStylePopupButton"};
    platform::ui::Outlet<platform::ui::Slider> opacitySlider{this, "opacitySlider"};
    // Index 0 is full screen and index 1 is relative.
    platform::ui::Outlet<platform::ui::PopUpButton> sizeModePopupButton{this, "sizeModePopupButton"};
    // Hidden, like the height row, unless the size mode is relative.
    platform::ui::Outlet<platform::ui::View> relativeWidthRow{this, "relativeWidthRow"};
    platform::ui::Outlet<platform::ui::View> relativeHeightRow{this, "relativeHeightRow"};
    platform::ui::Outlet<platform::ui::Slider> relativeWidthSlider{this, "relativeWidthSlider"};
    platform::ui::Outlet<platform::ui::Slider> relativeHeightSlider{this, "relativeHeightSlider"};

private:
    void declareActions();
    void updateSizeModeRows();

    std::shared_ptr<GetsTheme> getsTheme_;
    std::shared_ptr<SetsTheme> setsTheme_;
    std::shared_ptr<GetsSearchMatchStyle> getsSearchMatchStyle_;
    std::shared_ptr<SetsSearchMatchStyle> setsSearchMatchStyle_;
    std::shared_ptr<GetsOpacity> getsOpacity_;
    std::shared_ptr<SetsOpacity> setsOpacity_;
    std::shared_ptr<GetsSizeMode> getsSizeMode_;
    std::shared_ptr<SetsSizeMode> setsSizeMode_;
};

}  // namespace velmar
