#include "Platform/Render/WindowRenderer.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "Platform/Render/PNG.h"
#include "Platform/UI/Images/Image.h"
#include "Platform/UI/Testing/UIKitTest.h"
#include "Platform/UI/Text/TextField.h"
#include "Platform/UI/Views/View.h"
#include "Platform/UI/Windows/Window.h"

namespace platform::render {
namespace {

constexpr std::uint32_t white = 0xFFFFFFFF;
constexpr std::uint32_t red = 0xFFFF0000;
constexpr std::uint32_t blue = 0xFF0000FF;

class FillsItsLeftHalf : public ui::View {
public:
    using View::View;
    void draw(Rect) override {
        ui::GraphicsContext::current()->setFillColor(Color::rgb(0, 0, 1));
        ui::GraphicsContext::current()->fillRect(Rect(0, 0, bounds().width() / 2, bounds().height()));
    }
};

class WindowRendererTest : public ui::UIKitTest {
protected:
    WindowRendererTest() {
        window->setBackgroundColor(Color::white());
        auto content = window->contentView();
        // A red layer-backed view at (10, 10) from the bottom left, 30 × 20 points.
        auto redView = std::make_shared<ui::View>(Rect(10, 10, 30, 20));
        redView->setWantsLayer(true);
        redView->layer()->setBackgroundColor(Color::rgb(1, 0, 0));
        content->addSubview(redView);
        // A hidden green view over it is not drawn.
        auto hidden = std::make_shared<ui::View>(Rect(10, 10, 30, 20));
        hidden->setWantsLayer(true);
        hidden->layer()->setBackgroundColor(Color::rgb(0, 1, 0));
        hidden->setHidden(true);
        content->addSubview(hidden);
        // A view that draws blue into its left half, inside a clipping parent that cuts its top off.
        auto clip = std::make_shared<ui::View>(Rect(50, 10, 40, 20));
        clip->setWantsLayer(true);
        clip->layer()->setMasksToBounds(true);
        clip->addSubview(std::make_shared<FillsItsLeftHalf>(Rect(0, 0, 40, 60)));
        content->addSubview(clip);
    }

    std::shared_ptr<ui::Window> window =
        std::make_shared<ui::Window>(Rect(0, 0, 100, 80), ui::style::borderless);
};

TEST_F(WindowRendererTest, PixelsAtKnownPointsHaveTheColoursOfTheViewsThere) {
    Image picture = renderWindow(*window, RenderOptions{1.0});
    ASSERT_EQ(picture.pixelsWide(), 100);
    ASSERT_EQ(picture.pixelsHigh(), 80);
    // Rows run from the top: the red view spans y 50..70 of the picture.
    EXPECT_EQ(picture.pixel(20, 60), red);
    EXPECT_EQ(picture.pixel(5, 5), white);
    EXPECT_EQ(picture.pixel(45, 60), white);
    EXPECT_EQ(picture.pixel(55, 55), blue);   // the blue half inside the clip
    EXPECT_EQ(picture.pixel(80, 55), white);  // the right half draws nothing
    EXPECT_EQ(picture.pixel(55, 40), white);  // above the clipping parent: cut off
}

TEST_F(WindowRendererTest, TheScaleMultipliesEveryPoint) {
    Image picture = renderWindow(*window, RenderOptions{2.0});
    ASSERT_EQ(picture.pixelsWide(), 200);
    EXPECT_EQ(picture.pixel(40, 120), red);
    EXPECT_EQ(picture.pixel(19, 120), white);
    EXPECT_EQ(picture.pixel(21, 120), red);
}

TEST_F(WindowRendererTest, TransparentWindowsAndViewsLetWhatIsBehindThrough) {
    window->setOpaque(false);
    window->setBackgroundColor(Color::clear());
    window->setAlphaValue(0.5);
    Image picture = renderWindow(*window, RenderOptions{1.0});
    EXPECT_EQ(picture.pixel(5, 5) >> 24, 0u);                            // nothing behind the views
    EXPECT_NEAR(static_cast<int>(picture.pixel(20, 60) >> 24), 128, 2);  // half of the red view
}

TEST_F(WindowRendererTest, LayerContentsAreDrawnByTheirGravity) {
    auto icon = std::make_shared<ui::View>(Rect(0, 40, 40, 20));
    icon->setWantsLayer(true);
    icon->layer()->setContents(Image(10, 10, blue));
    icon->layer()->setContentsGravity(ui::ContentsGravity::resizeAspect);  // a 20 × 20 square in the middle
    window->contentView()->addSubview(icon);
    Image picture = renderWindow(*window, RenderOptions{1.0});
    EXPECT_EQ(picture.pixel(20, 30), blue);
    EXPECT_EQ(picture.pixel(5, 30), white);
}

TEST_F(WindowRendererTest, UnderlinedTextDrawsBelowItsGlyphs) {
    AttributedString title("MMMM");
    TextAttributes underline;
    underline.underlineStyle = UnderlineStyle::single;
    underline.underlineColor = Color::rgb(1, 0, 0);
    title.addAttributes(underline, {0, 4});
    auto field = ui::TextField::label("", Rect(0, 40, 100, 40));
    field->setAttributedStringValue(title);
    field->setFont(Font::systemFont(20));
    window->contentView()->addSubview(field);
    Image picture = renderWindow(*window, RenderOptions{1.0});
    int reddish = 0, dark = 0;
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 100; ++x) {
            std::uint32_t pixel = picture.pixel(x, y);
            int r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
            reddish += r > 200 && r - g > 80 && r - b > 80;
            dark += r < 60 && g < 60 && b < 60;
        }
    }
    EXPECT_GT(reddish, 20);  // the underline, in its own colour
    EXPECT_GT(dark, 50);     // the glyphs, in the field's text colour
}

TEST_F(WindowRendererTest, APngWrittenReadsBackWithTheSamePixels) {
    auto path =
        std::filesystem::temp_directory_path() / ("velmar-render-" + std::to_string(::getpid()) + ".png");
    std::string error;
    ASSERT_TRUE(writeWindowPNG(*window, path.string(), RenderOptions{1.0}, &error)) << error;
    auto read = readPNG(path.string());
    ASSERT_TRUE(read);
    EXPECT_EQ(read->pixel(20, 60), red);
    EXPECT_EQ(read->pixel(55, 55), blue);
    std::filesystem::remove(path);

    registerImageDecoders();
    ASSERT_TRUE(writePNG(Image(3, 2, red), path.string()));
    auto image = ui::Image::byReferencingFile(path.string());
    ASSERT_TRUE(image->bitmap());
    EXPECT_EQ(image->size(), Size(3, 2));
    std::filesystem::remove(path);
}

}  // namespace
}  // namespace platform::render
