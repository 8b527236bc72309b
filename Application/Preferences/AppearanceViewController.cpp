/*
 * Builds the appearance pane in code and ties its controls to the stored settings. A registered
 * nib builder lays out the rows, connects them to the controller's outlets and gives the menu
 * items and sliders action names, which the constructor maps to methods. Loading the view fills
 * the controls from the getters; from then on each action writes through a setter. The size
 * actions read the stored mode again instead of keeping a copy, so the settings stay the one
 * source of truth.
 */
#include "Application/Preferences/AppearanceViewController.h"

#include <string>
#include <vector>

#include "Platform/UI/Controls/MenuItem.h"
#include "Platform/UI/Resources/Nib.h"
#include "Platform/UI/Text/TextField.h"
#include "Platform/UI/Views/View.h"
#include "Support/Base/BrokenInvariant.h"

namespace velmar {

using platform::Rect;
using namespace platform::ui;

namespace {

constexpr double rowHeight = 32;
constexpr double width = 460;

// Both parts are kept because the controller hides the whole row but reads and sets the control.
struct Row {
    std::shared_ptr<View> view;
    std::shared_ptr<View> control;
};

// The label ends at x = 170 and is right-aligned, the control runs from 180 to 420, and both fit
// in the width of 460. The control's frame is set here, so the functions that make controls leave
// it out.
Row makeRow(NibLoader& nib, const std::string& title, double y, std::shared_ptr<View> control) {
    auto row = nib.make<View>(Rect(0, y, width, rowHeight));
    auto label = TextField::label(title, Rect(20, 6, 150, 20));
    label->setAlignment(platform::TextAlignment::right);
    row->addSubview(label);
    control->setFrame(Rect(180, 4, 240, 24));
    row->addSubview(control);
    return {row, control};
}

// Each item has its own action, so the choice is known from the method called and not from an
// index. The order of the items still matters: viewDidLoad() selects them by 0 and 1.
std::shared_ptr<PopUpButton> makePopup(NibLoader& nib,
                                       const std::vector<std::pair<std::string, Selector>>& items) {
    auto popup = nib.make<PopUpButton>();
    for (const auto& [title, action] : items) {
        auto item = popup->addItem(title);
        nib.connectAction(item, action, nib.owner());
    }
    popup->selectItem(0);
    return popup;
}

// Sliders work in percent up to 100, while the settings hold fractions; the controller converts
// both ways. The minimum is 10 for width and height and 0 for opacity.
std::shared_ptr<Slider> makeSlider(NibLoader& nib, double minValue, const Selector& action) {
    auto slider = nib.make<Slider>();
    slider->setMinValue(minValue);
    slider->setMaxValue(100);
    // The action is also sent during a drag, so the setter runs many times before the knob is
    // released.
    slider->setContinuous(true);
    nib.connectAction(slider, action, nib.owner());
    return slider;
}

void buildAppearanceViewControllerNib(NibLoader& nib) {
    auto root = nib.make<View>(Rect(0, 0, width, 250));
    // The first row sits at 250 - 20 - 32 = 198 and each later one 36 lower: 162, 126, 90, 54 and
    // 18. A seventh row would fall below zero, so the root's height would have to grow with it.
    double y = 250 - 20 - rowHeight;
    auto next = [&y] {
        double at = y;
        y -= rowHeight + 4;
        return at;
    };
    // The size rows come first: the theme, match-style and opacity rows below them are hidden.
    auto sizeMode = makeRow(
        nib, "Switcher size:", next(),
        makePopup(nib, {{"Full screen", "fullscreenSizeAction:"}, {"Relative", "relativeSizeAction:"}}));
    auto widthRow = makeRow(nib, "Width (%):", next(), makeSlider(nib, 10, "relativeSizeWidthAction:"));
    auto heightRow = makeRow(nib, "Height (%):", next(), makeSlider(nib, 10, "relativeSizeHeightAction:"));
    auto theme = makeRow(nib, "Theme:", next(),
                         makePopup(nib, {{"Light", "lightThemeAction:"}, {"Dark", "darkThemeAction:"}}));
    auto matchStyle =
        makeRow(nib, "Search matches:", next(),
                makePopup(nib, {{"Underline matches", "underlineMatchingSearchMatchStyleAction:"},
                                {"No underline", "noneSearchMatchStyleAction:"}}));
    auto opacity = makeRow(nib, "Opacity:", next(), makeSlider(nib, 0, "opacityAction:"));
    // This order does not move the rows, as next() has already fixed their frames.
    for (const auto& row : {theme, matchStyle, opacity, sizeMode, widthRow, heightRow}) {
        root->addSubview(row.view);
    }
    // The names must match the controller's outlets, which are found by these strings and not
    // checked by the compiler.
    nib.connectOwner("view", root);
    nib.connectOwner("themeRow", theme.view);
    nib.connectOwner("searchMatchStyleRow", matchStyle.view);
    nib.connectOwner("opacityRow", opacity.view);
    nib.connectOwner("themePopupButton", theme.control);
    nib.connectOwner("searchMatchStylePopupButton", matchStyle.control);
    nib.connectOwner("opacitySlider", opacity.control);
    nib.connectOwner("sizeModePopupButton", sizeMode.control);
    nib.connectOwner("relativeWidthRow", widthRow.view);
    nib.connectOwner("relativeHeightRow", heightRow.view);
    nib.connectOwner("relativeWidthSlider", widthRow.control);
    nib.connectOwner("relativeHeightSlider", heightRow.control);
}

// Registers the builder during static initialisation, under the name the constructor passes to the
// base class.
[[maybe_unused]] const bool appearanceViewControllerNibRegistered = [] {
    Nib::registerNib(AppearanceViewController::nibName, buildAppearanceViewControllerNib);
    return true;
}();

}  // namespace

AppearanceViewController::AppearanceViewController(std::shared_ptr<GetsTheme> getsTheme,
                                                   std::shared_ptr<SetsTheme> setsTheme,
                                                   std::shared_ptr<GetsSearchMatchStyle> getsSearchMatchStyle,
                                                   std::shared_ptr<SetsSearchMatchStyle> setsSearchMatchStyle,
                                                   std::shared_ptr<GetsOpacity> getsOpacity,
                                                   std::shared_ptr<SetsOpacity> setsOpacity,
                                                   std::shared_ptr<GetsSizeMode> getsSizeMode,
                                                   std::shared_ptr<SetsSizeMode> setsSizeMode)
    : ViewController(nibName),
      getsTheme_(std::move(getsTheme)),
      setsTheme_(std::move(setsTheme)),
      getsSearchMatchStyle_(std::move(getsSearchMatchStyle)),
      setsSearchMatchStyle_(std::move(setsSearchMatchStyle)),
      getsOpacity_(std::move(getsOpacity)),
      setsOpacity_(std::move(setsOpacity)),
      getsSizeMode_(std::move(getsSizeMode)),
      setsSizeMode_(std::move(setsSizeMode)) {
    // Done in the constructor, so the actions are known before viewDidLoad() runs.
    declareActions();
}

AppearanceViewController::AppearanceViewController(const Coder& coder) : ViewController(coder) {
    base::stopOnBrokenInvariant("init(coder:) has not been implemented");
}

// Each string has to equal the one given to a control in the nib builder. A new menu item or
// slider needs an entry in both places.
void AppearanceViewController::declareActions() {
    addAction("lightThemeAction:", &AppearanceViewController::lightThemeAction);
    addAction("darkThemeAction:", &AppearanceViewController::darkThemeAction);
    addAction("underlineMatchingSearchMatchStyleAction:",
              &AppearanceViewController::underlineMatchingSearchMatchStyleAction);
    addAction("noneSearchMatchStyleAction:", &AppearanceViewController::noneSearchMatchStyleAction);
    addAction("opacityAction:", &AppearanceViewController::opacityAction);
    addAction("fullscreenSizeAction:", &AppearanceViewController::fullscreenSizeAction);
    addAction("relativeSizeAction:", &AppearanceViewController::relativeSizeAction);
    addAction("relativeSizeWidthAction:", &AppearanceViewController::relativeSizeWidthAction);
    addAction("relativeSizeHeightAction:", &AppearanceViewController::relativeSizeHeightAction);
}

void AppearanceViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    // The hidden rows are still connected and filled below, so they would show the right values if
    // they were made visible.
    themeRow->setHidden(true);
    searchMatchStyleRow->setHidden(true);
    opacityRow->setHidden(true);
    // The indexes follow the order in which the builder added the items: 0 is Light, 1 is Dark. A
    // theme other than dark falls to 0.
    themePopupButton->selectItem(getsTheme_->getTheme() == Theme::dark ? 1 : 0);
    searchMatchStylePopupButton->selectItem(
        getsSearchMatchStyle_->getSearchMatchStyle() == SearchMatchStyle::none ? 1 : 0);
    // A stored opacity of 0.85 puts the slider at 85; opacityAction() divides by 100 on the way
    // back.
    opacitySlider->setDoubleValue(getsOpacity_->getOpacity() * 100);
    sizeModePopupButton->selectItem(getsSizeMode_->getSizeMode().isRelative() ? 1 : 0);
    updateSizeModeRows();
}

// Shows the two scale rows only in relative mode. The sliders are set only then too, so in full
// screen they keep their last position. A width scale of 0.6 becomes 60.
void AppearanceViewController::updateSizeModeRows() {
    auto sizeMode = getsSizeMode_->getSizeMode();
    relativeWidthRow->setHidden(!sizeMode.isRelative());
    relativeHeightRow->setHidden(!sizeMode.isRelative());
    if (sizeMode.isRelative()) {
        relativeWidthSlider->setDoubleValue(sizeMode.widthScale() * 100);
        relativeHeightSlider->setDoubleValue(sizeMode.heightScale() * 100);
    }
}

void AppearanceViewController::lightThemeAction(const std::shared_ptr<Object>&) {
    setsTheme_->set(Theme::light);
}

void AppearanceViewController::darkThemeAction(const std::shared_ptr<Object>&) {
    setsTheme_->set(Theme::dark);
}

void AppearanceViewController::underlineMatchingSearchMatchStyleAction(const std::shared_ptr<Object>&) {
    setsSearchMatchStyle_->set(SearchMatchStyle::underlineMatching);
}

void AppearanceViewController::noneSearchMatchStyleAction(const std::shared_ptr<Object>&) {
    setsSearchMatchStyle_->set(SearchMatchStyle::none);
}

void AppearanceViewController::opacityAction(const std::shared_ptr<Object>&) {
    setsOpacity_->set(opacitySlider->doubleValue() / 100);
}

void AppearanceViewController::fullscreenSizeAction(const std::shared_ptr<Object>&) {
    // Stored first, because updateSizeModeRows() reads the mode back through the getter and would
    // otherwise show the old one.
    setsSizeMode_->set(SizeMode::fullscreen());
    updateSizeModeRows();
}

// Both scales start from the default, so choosing this item again, even in relative mode, drops
// the scales set by the sliders.
void AppearanceViewController::relativeSizeAction(const std::shared_ptr<Object>&) {
    setsSizeMode_->set(SizeMode::relative(defaultRelativeScale, defaultRelativeScale));
    updateSizeModeRows();
}

void AppearanceViewController::relativeSizeWidthAction(const std::shared_ptr<Object>&) {
    auto sizeMode = getsSizeMode_->getSizeMode();
    // Outside relative mode the slider is ignored, since writing a relative size here would switch
    // the mode.
    if (sizeMode.isRelative()) {
        // Only the width comes from the slider; the height is carried over from the stored mode.
        // With the slider at 70 and a stored height of 0.5 the new mode is relative(0.7, 0.5).
        setsSizeMode_->set(
            SizeMode::relative(relativeWidthSlider->doubleValue() / 100, sizeMode.heightScale()));
    }
}

// The mirror of the width action: the stored width is kept, so moving one slider never changes the
// other scale.
void AppearanceViewController::relativeSizeHeightAction(const std::shared_ptr<Object>&) {
    auto sizeMode = getsSizeMode_->getSizeMode();
    if (sizeMode.isRelative()) {
        setsSizeMode_->set(
            SizeMode::relative(sizeMode.widthScale(), relativeHeightSlider->doubleValue() / 100));
    }
}

}  // namespace velmar
