// Pictures of the switcher as a person sees it, from the example scene and input script: the cycle
// switcher over a dozen windows and the panel with a typed query. The pictures are checked where
// it matters (the highlight, the underlined matches, the preview) and, when VELMAR_PICTURES_DIR is
// set, written there as switcher-cycle.png and switcher-panel.png.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "Application/Model/ImagePreviewForDataItemGetter.h"
#include "Application/Switcher/MixedList/View/Testing/SwitcherViewHarness.h"
#include "Application/Testing/WindowTrackingHarness.h"
#include "Platform/Events/KeyCodes.h"
#include "Platform/Headless/HeadlessTestFixture.h"
#include "Platform/Headless/InputScript.h"
#include "Platform/Headless/Scene.h"
#include "Platform/Render/PNG.h"
#include "Platform/Render/WindowRenderer.h"
#include "Platform/UI/Text/TextView.h"

namespace velmar {
namespace {

using platform::Image;
using platform::Rect;
using platform::headless::InputScript;
using platform::headless::Scene;
using platform::headless::ScriptStep;

std::filesystem::path example(const std::string& name) {
    return std::filesystem::path(VELMAR_SOURCE_DIR) / "examples" / name;
}

std::uint32_t argb(const platform::Color& color) {
    auto channel = [](double value) { return static_cast<std::uint32_t>(std::lround(value * 255)); };
    return (channel(color.alphaComponent()) << 24) | (channel(color.redComponent()) << 16) | (channel(color.greenComponent()) << 8) |
           channel(color.blueComponent());
}

bool near(std::uint32_t a, std::uint32_t b, int tolerance = 6) {
    for (int shift = 0; shift < 32; shift += 8) {
        int x = static_cast<int>((a >> shift) & 0xFF);
        int y = static_cast<int>((b >> shift) & 0xFF);
        if (std::abs(x - y) > tolerance) {
            return false;
        }
    }
    return true;
}

std::string hex(std::uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "%08X", value);
    return text;
}

class SwitcherPicturesTest : public platform::headless::HeadlessDesktopTest {
protected:
    SwitcherPicturesTest() {
        Scene::load(example("switcher.json")).applyTo(desktop);
        tracking = std::make_unique<testing::WindowTrackingHarness>(logging::Level::warning);
        tracking->start();
        settle();
        harness = std::make_unique<testing::views::SwitcherViewHarness>(
            std::make_shared<ImagePreviewForDataItemGetter>(tracking->windowImageStore),
            tracking->lastFocusWindowDataStore);
    }

    // What the script's keys do to the switcher: Command-Tab opens the cycle switcher and moves it
    // on, Command-Option-Space opens the panel, typed text goes to the panel's search field. The
    // cycle picture is taken just before Command is released.
    void play(const InputScript& script) {
        bool commandHeld = false;
        for (const ScriptStep& step : script.steps) {
            switch (step.action) {
                case ScriptStep::Action::wait:
                    advance(step.seconds);
                    settle();
                    break;
                case ScriptStep::Action::press:
                    commandHeld |= step.key == platform::events::keyCodeNamed("command");
                    break;
                case ScriptStep::Action::release:
                    if (step.key == platform::events::keyCodeNamed("command")) {
                        commandHeld = false;
                        cyclePicture = picture();
                        cycleOrder.clear();
                        for (const auto& [process, window] : tracking->lastFocusWindowDataStore->sortedWindows()) {
                            cycleOrder.push_back(window->title);
                        }
                        cycleSelection = harness->viewController->mixedListCollectionView->selectionIndexPaths();
                        cycleModel->switchToSelected(OpenItemAnalyticsEvent::Control::keyboardRelease);
                        settle();
                    }
                    break;
                case ScriptStep::Action::tap:
                    if (step.key == platform::events::keyCodeNamed("tab") && commandHeld) {
                        if (!cycleModel) {
                            cycleModel = harness->makeViewModel(SwitcherType::cycle(CycleDirection::next),
                                                                InitialAction::nextWindow);
                            harness->open(cycleModel);
                        } else {
                            cycleModel->send(MixedListViewModel::Direction::down());
                        }
                    } else if (step.key == platform::events::keyCodeNamed("space")) {
                        panelModel = harness->makeViewModel(SwitcherType::panel(), InitialAction::none);
                        harness->open(panelModel);
                        harness->window->makeFirstResponder(harness->viewController->searchTextField.get());
                    }
                    settle();
                    break;
                case ScriptStep::Action::type:
                    for (char c : step.text) {
                        auto editor = harness->viewController->searchTextField->currentEditor();
                        ASSERT_NE(editor, nullptr) << "the search field is being edited";
                        editor->insertText(std::string(1, c));
                        settle();
                    }
                    break;
                default:
                    break;
            }
        }
        panelPicture = picture();
    }

    Image picture() {
        std::string error;
        auto image = platform::render::renderWindow(*harness->window, {1.0}, &error);
        EXPECT_TRUE(image.has_value()) << error;
        return image ? *image : Image(1, 1);
    }

    // A view's rectangle in the picture (origin top left).
    Rect inPicture(const platform::ui::View& view) {
        Rect inWindow = view.convertRectToWindow(view.bounds());
        return Rect(inWindow.minX(), harness->window->frame().height() - inWindow.maxY(), inWindow.width(),
                    inWindow.height());
    }
    std::uint32_t pixel(const Image& image, double x, double y) {
        return image.pixel(static_cast<int>(x), static_cast<int>(y));
    }

    void write(const Image& image, const std::string& name) {
        const char* folder = std::getenv("VELMAR_PICTURES_DIR");
        if (!folder || !*folder) {
            return;
        }
        std::filesystem::create_directories(folder);
        std::string error;
        EXPECT_TRUE(platform::render::writePNG(image, (std::filesystem::path(folder) / name).string(), &error)) << error;
    }

    std::uint32_t windowColour(const std::string& title) {
        for (const auto& application : Scene::load(example("switcher.json")).applications) {
            for (const auto& window : application.spec.windows) {
                if (window.title == title && window.image.image) {
                    return window.image.image->fillColor();
                }
            }
        }
        ADD_FAILURE() << "no window " << title;
        return 0;
    }

    std::unique_ptr<testing::WindowTrackingHarness> tracking;
    std::unique_ptr<testing::views::SwitcherViewHarness> harness;
    std::shared_ptr<MixedListViewModel> cycleModel;
    std::shared_ptr<MixedListViewModel> panelModel;
    Image cyclePicture{1, 1};
    std::vector<std::string> cycleOrder;
    std::set<platform::ui::IndexPath> cycleSelection;
    Image panelPicture{1, 1};
};

TEST_F(SwitcherPicturesTest, TheCycleSwitcherAndThePanelWithATypedQuery) {
    play(InputScript::load(example("switcher-session.jsonl")));
    write(cyclePicture, "switcher-cycle.png");
    write(panelPicture, "switcher-panel.png");
    auto& view = *harness->viewController;
    ASSERT_GE(tracking->lastFocusWindowDataStore->sortedWindows().size(), 12u);

    // The panel: the terminal windows come first, the first one highlighted, its matched
    // characters underlined, its picture in the preview.
    ASSERT_NE(view.dataSource(), nullptr);
    const auto& panelList = view.dataSource()->mixedListData().data;
    ASSERT_GE(panelList.size(), 12u) << "typing reorders, it drops nothing";
    auto first = std::dynamic_pointer_cast<const WindowMixedListDataItem>(panelList.front());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->process->name, "Terminal");
    auto firstCell = std::dynamic_pointer_cast<TwoLinesWithAvatarIconCollectionViewItem>(
        view.mixedListCollectionView->itemAt(platform::ui::IndexPath::forItem(0)));
    ASSERT_NE(firstCell, nullptr);
    Rect cellRect = inPicture(*firstCell->view());
    EXPECT_TRUE(near(pixel(panelPicture, cellRect.minX() + 4, cellRect.midY()),
                     argb(TwoLinesWithAvatarIconCollectionViewItem::highlightColor())))
        << "the highlighted cell: " << hex(pixel(panelPicture, cellRect.minX() + 4, cellRect.midY()));
    auto secondCell = view.mixedListCollectionView->itemAt(platform::ui::IndexPath::forItem(1));
    ASSERT_NE(secondCell, nullptr);
    Rect secondRect = inPicture(*secondCell->view());
    EXPECT_TRUE(near(pixel(panelPicture, secondRect.minX() + 4, secondRect.midY()), 0xFFFFFFFFu))
        << "a cell that is not highlighted stays white";

    // The underline: render the same panel with underlining off; what differs is a thin line under
    // the matched characters of the process name ("Term" of "Terminal").
    harness->appearance->matchStyle = SearchMatchStyle::none;
    firstCell->setSecondaryText(firstCell->secondaryText());
    Image plain = picture();
    harness->appearance->matchStyle = SearchMatchStyle::underlineMatching;
    Rect nameRect = inPicture(*firstCell->secondaryTextField);
    int top = static_cast<int>(nameRect.maxY());
    int bottom = static_cast<int>(nameRect.minY());
    int left = static_cast<int>(nameRect.maxX());
    int right = static_cast<int>(nameRect.minX());
    for (int y = static_cast<int>(nameRect.minY()); y < static_cast<int>(nameRect.maxY()); ++y) {
        for (int x = static_cast<int>(nameRect.minX()); x < static_cast<int>(nameRect.maxX()); ++x) {
            if (panelPicture.pixel(x, y) != plain.pixel(x, y)) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    }
    ASSERT_LE(top, bottom) << "the underline is drawn";
    EXPECT_LE(bottom - top, 2) << "a thin line";
    EXPECT_GT(top, nameRect.midY() - 2) << "under the text's middle, not through it";
    EXPECT_LE(left, nameRect.minX() + 4) << "it starts under the first matched character";
    EXPECT_GT(right - left, 12) << "it spans the matched characters";
    EXPECT_LT(right - left, nameRect.width() / 2) << "and not the rest of the name";

    Rect preview = inPicture(*view.imagePreviewView);
    EXPECT_TRUE(near(pixel(panelPicture, preview.midX(), preview.midY()), windowColour(first->window.title)))
        << "the preview shows the highlighted window: " << hex(pixel(panelPicture, preview.midX(), preview.midY()));

    // The cycle switcher: after two taps the third window of the most-recently-used order was
    // highlighted, and the preview showed that window's picture.
    ASSERT_GE(cycleOrder.size(), 3u);
    EXPECT_EQ(cycleSelection, std::set<platform::ui::IndexPath>{platform::ui::IndexPath::forItem(2)});
    std::string third = cycleOrder[2];
    EXPECT_TRUE(near(pixel(cyclePicture, preview.midX(), preview.midY()), windowColour(third)))
        << "the cycle preview shows \"" << third << "\": " << hex(pixel(cyclePicture, preview.midX(), preview.midY()));
    Rect thirdRow(cellRect.minX(), cellRect.minY() + 2 * cellRect.height(), cellRect.width(), cellRect.height());
    EXPECT_TRUE(near(pixel(cyclePicture, thirdRow.minX() + 4, thirdRow.midY()),
                     argb(TwoLinesWithAvatarIconCollectionViewItem::highlightColor())))
        << "the third row is highlighted: " << hex(pixel(cyclePicture, thirdRow.minX() + 4, thirdRow.midY()));
}

}  // namespace
}  // namespace velmar
