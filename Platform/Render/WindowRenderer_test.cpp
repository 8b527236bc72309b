#include "Platform/Render/WindowRenderer.h"

#include <cairo.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <random>
#include <set>
#include <vector>

#include "Platform/Foundation/Graphemes.h"
#include "Platform/Render/CairoImage.h"
#include "Platform/Render/DrawAround.h"
#include "Platform/Render/PNG.h"
#include "Platform/Render/Testing/LeftOutPixelsCheck.h"
#include "Platform/Render/TextPainter.h"
#include "Platform/UI/Controls/Button.h"
#include "Platform/UI/Controls/PopUpButton.h"
#include "Platform/UI/Images/Image.h"
#include "Platform/UI/Testing/UIKitTest.h"
#include "Platform/UI/Text/TextField.h"
#include "Platform/UI/Views/TabView.h"
#include "Platform/UI/Views/TabViewItem.h"
#include "Platform/UI/Views/View.h"
#include "Platform/UI/Views/VisualEffectView.h"
#include "Platform/UI/Windows/Window.h"
#include "Support/Base/Testing/TemporaryFolder.h"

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
    auto rendered = renderWindow(*window, RenderOptions{1.0});
    ASSERT_TRUE(rendered);
    const Bitmap& picture = *rendered;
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
    auto rendered = renderWindow(*window, RenderOptions{2.0});
    ASSERT_TRUE(rendered);
    const Bitmap& picture = *rendered;
    ASSERT_EQ(picture.pixelsWide(), 200);
    EXPECT_EQ(picture.pixel(40, 120), red);
    EXPECT_EQ(picture.pixel(19, 120), white);
    EXPECT_EQ(picture.pixel(21, 120), red);
}

TEST_F(WindowRendererTest, TransparentWindowsAndViewsLetWhatIsBehindThrough) {
    window->setOpaque(false);
    window->setBackgroundColor(Color::clear());
    window->setAlphaValue(0.5);
    auto rendered = renderWindow(*window, RenderOptions{1.0});
    ASSERT_TRUE(rendered);
    const Bitmap& picture = *rendered;
    EXPECT_EQ(picture.pixel(5, 5) >> 24, 0u);                            // nothing behind the views
    EXPECT_NEAR(static_cast<int>(picture.pixel(20, 60) >> 24), 128, 2);  // half of the red view
}

TEST_F(WindowRendererTest, LayerContentsAreDrawnByTheirGravity) {
    auto icon = std::make_shared<ui::View>(Rect(0, 40, 40, 20));
    icon->setWantsLayer(true);
    icon->layer()->setContents(Bitmap(10, 10, blue));
    icon->layer()->setContentsGravity(ui::ContentsGravity::resizeAspect);  // a 20 × 20 square in the middle
    window->contentView()->addSubview(icon);
    auto rendered = renderWindow(*window, RenderOptions{1.0});
    ASSERT_TRUE(rendered);
    const Bitmap& picture = *rendered;
    EXPECT_EQ(picture.pixel(20, 30), blue);
    EXPECT_EQ(picture.pixel(5, 30), white);
}

namespace {

// A view with a shadow alone on a white 200 × 150 window, drawn, against `steps` drawn by cairo
// one by one on white: every channel within cairo's rounding of them, and a shadow drawn (some
// channel at least `deepest` below white).
::testing::AssertionResult drawnAsItsSteps(const std::shared_ptr<ui::View>& view,
                                           const std::function<void(cairo_t*)>& steps,
                                           int deepest) {
    auto window = std::make_shared<ui::Window>(Rect(0, 0, 200, 150), ui::style::borderless);
    window->setBackgroundColor(Color::white());
    window->contentView()->addSubview(view);
    auto rendered = renderWindow(*window, RenderOptions{1.0});
    if (!rendered) {
        return ::testing::AssertionFailure() << "not drawn";
    }
    cairo_surface_t* expected = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 200, 150);
    cairo_t* cr = cairo_create(expected);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    steps(cr);
    cairo_destroy(cr);
    cairo_surface_flush(expected);
    const unsigned char* data = cairo_image_surface_get_data(expected);
    const int stride = cairo_image_surface_get_stride(expected);
    int differing = 0;
    int deepestSeen = 0;  // the most a channel of a pixel lies below white
    for (int y = 0; y < 150; ++y) {
        for (int x = 0; x < 200; ++x) {
            const std::uint32_t want = reinterpret_cast<const std::uint32_t*>(data + y * stride)[x];
            const std::uint32_t got = rendered->pixel(x, y);
            bool differs = false;
            for (int shift = 0; shift < 24; shift += 8) {
                deepestSeen = std::max(deepestSeen, 255 - static_cast<int>((got >> shift) & 0xFF));
                differs = differs || std::abs(static_cast<int>((want >> shift) & 0xFF) -
                                              static_cast<int>((got >> shift) & 0xFF)) > 2;
            }
            differing += differs ? 1 : 0;
        }
    }
    cairo_surface_destroy(expected);
    if (differing > 0) {
        return ::testing::AssertionFailure() << differing << " pixels differ from the steps";
    }
    if (deepestSeen <= deepest) {
        return ::testing::AssertionFailure() << "no shadow drawn";
    }
    return ::testing::AssertionSuccess();
}

}  // namespace

// A layer's shadow is six steps, each a little larger and fainter than the one inside it, that add up
// towards the layer: drawn on white, every pixel has the grey of those steps laid one over another,
// give or take cairo's rounding, inside the layer (which draws nothing of its own) as around it. A
// shadow drawn once is kept: drawn again, and any other shadow after it (another colour, opacity,
// size, place within a pixel, corners or radius), each still shows its own steps.
TEST_F(WindowRendererTest, AShadowIsItsStepsLaidOverOneAnotherDrawnFirstOrAgain) {
    struct Shadow {
        const char* name;
        Rect frame;
        Color color;
        double opacity;
        double radius;
        double cornerRadius;
    };
    const Shadow base{"first", Rect(20.5, 30.25, 120, 80), Color::black(), 0.5, 10, 0};
    auto with = [&](const char* name, auto change) {
        Shadow shadow = base;
        shadow.name = name;
        change(shadow);
        return shadow;
    };
    const Shadow shadows[] = {
        base,
        with("again", [](Shadow&) {}),
        with("another colour", [](Shadow& s) { s.color = Color::rgb(0.8, 0.1, 0.1); }),
        with("another opacity", [](Shadow& s) { s.opacity = 0.9; }),
        with("another size", [](Shadow& s) { s.frame = Rect(20.5, 30.25, 121, 79); }),
        with("moved within a pixel", [](Shadow& s) { s.frame = Rect(20.75, 30.5, 120, 80); }),
        with("moved by whole pixels", [](Shadow& s) { s.frame = Rect(31.5, 20.25, 120, 80); }),
        with("rounded corners", [](Shadow& s) { s.cornerRadius = 12; }),
        with("another radius", [](Shadow& s) { s.radius = 4; }),
        with("the first again", [](Shadow&) {}),
    };
    for (const Shadow& shadow : shadows) {
        SCOPED_TRACE(shadow.name);
        auto big = std::make_shared<ui::View>(shadow.frame);
        big->setWantsLayer(true);
        big->layer()->setShadowColor(shadow.color);
        big->layer()->setShadowOpacity(shadow.opacity);
        big->layer()->setShadowRadius(shadow.radius);
        big->layer()->setShadowOffset(Size{2, -3});
        big->layer()->setCornerRadius(shadow.cornerRadius);
        // The steps: the layer's frame in device pixels (y down from the top, moved by the
        // offset), grown by a sixth of the radius more at each step.
        EXPECT_TRUE(drawnAsItsSteps(big, [&](cairo_t* cr) {
            const Rect frame = shadow.frame;
            const double left = frame.minX() + 2, top = 150 - frame.maxY() + 3;
            for (int i = 6; i >= 1; --i) {
                const double grow = shadow.radius * i / 6;
                const double corner = shadow.cornerRadius + grow;
                const double x0 = left - grow, y0 = top - grow, x1 = left + frame.width() + grow,
                             y1 = top + frame.height() + grow;
                cairo_new_sub_path(cr);
                cairo_arc(cr, x1 - corner, y0 + corner, corner, -M_PI / 2, 0);
                cairo_arc(cr, x1 - corner, y1 - corner, corner, 0, M_PI / 2);
                cairo_arc(cr, x0 + corner, y1 - corner, corner, M_PI / 2, M_PI);
                cairo_arc(cr, x0 + corner, y0 + corner, corner, M_PI, 3 * M_PI / 2);
                cairo_close_path(cr);
                cairo_set_source_rgba(cr, shadow.color.redComponent(), shadow.color.greenComponent(),
                                      shadow.color.blueComponent(), shadow.opacity / 6);
                cairo_fill(cr);
            }
        }, 60));
    }
}

// A shadow along a path is its six steps, the path stroked twice a sixth of the radius more wide at
// each and filled, laid over one another: drawn on white, every pixel has the grey of those steps,
// give or take cairo's rounding, drawn first and again (from the kept coverage), along a rounded
// rectangle between pixels (the switcher's list) and along an oval, and at another opacity.
TEST_F(WindowRendererTest, AShadowAlongAPathIsItsStepsStrokedAndFilledDrawnFirstOrAgain) {
    struct Case {
        const char* name;
        Rect frame;
        bool oval;
        double opacity;
    };
    const Case cases[] = {
        {"rounded rectangle", Rect(20.5, 30.25, 120, 80), false, 0.24},
        {"again", Rect(20.5, 30.25, 120, 80), false, 0.24},
        {"oval", Rect(30.25, 20.5, 110, 90), true, 0.5},
        {"again, more opaque", Rect(30.25, 20.5, 110, 90), true, 0.8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Rect bounds({0, 0}, c.frame.size);
        const ui::Path path = c.oval ? ui::Path::ellipse(bounds) : ui::Path::roundedRect(bounds, 2, 2);
        auto view = std::make_shared<ui::View>(c.frame);
        view->setWantsLayer(true);
        view->layer()->setShadowColor(Color::black());
        view->layer()->setShadowOpacity(c.opacity);
        view->layer()->setShadowRadius(6);
        view->layer()->setShadowOffset(Size{2, -3});
        view->layer()->setShadowPath(path);
        // The path's points in device pixels (y down from the top, moved by the offset).
        const auto device = [&](Point p) { return Point(c.frame.minX() + p.x + 2, 150 - (c.frame.minY() + p.y) + 3); };
        EXPECT_TRUE(drawnAsItsSteps(view, [&](cairo_t* cr) {
            for (int i = 6; i >= 1; --i) {
                cairo_new_path(cr);
                for (const auto& element : path.elements()) {
                    switch (element.type) {
                        case ui::PathElement::Type::moveTo:
                            cairo_move_to(cr, device(element.points[0]).x, device(element.points[0]).y);
                            break;
                        case ui::PathElement::Type::lineTo:
                            cairo_line_to(cr, device(element.points[0]).x, device(element.points[0]).y);
                            break;
                        case ui::PathElement::Type::curveTo:
                            cairo_curve_to(cr, device(element.points[0]).x, device(element.points[0]).y,
                                           device(element.points[1]).x, device(element.points[1]).y,
                                           device(element.points[2]).x, device(element.points[2]).y);
                            break;
                        case ui::PathElement::Type::closePath:
                            cairo_close_path(cr);
                            break;
                    }
                }
                cairo_set_line_width(cr, 2 * 6.0 * i / 6);
                cairo_set_source_rgba(cr, 0, 0, 0, c.opacity / 6);
                cairo_stroke_preserve(cr);
                cairo_fill(cr);
            }
        }, 50));
    }
}

// A picture goes to cairo premultiplied, opaque rows as they are: every kind of row and a flat picture
// give each pixel its channels times its alpha, rounded.
TEST(CairoImageTest, APictureIsPremultipliedPixelByPixelWhateverItsRows) {
    const std::vector<std::uint32_t> rows[] = {
        {0xFF102030, 0xFFFFFFFF, 0xFF000000, 0xFF7F8081},  // opaque throughout
        {0x00FFFFFF, 0x00000000, 0x00123456, 0x00FF0000},  // transparent throughout
        {0x80FF8040, 0xFF102030, 0x01FFFFFF, 0x00ABCDEF},  // mixed
        {0xFE808080, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF},  // one pixel short of opaque
    };
    std::vector<std::uint32_t> pixels;
    for (const auto& row : rows) {
        pixels.insert(pixels.end(), row.begin(), row.end());
    }
    const auto premultiplied = [](std::uint32_t argb) {
        const std::uint32_t a = argb >> 24;
        const auto channel = [&](int shift) { return (((argb >> shift) & 0xFF) * a + 127) / 255 << shift; };
        return (a << 24) | channel(16) | channel(8) | channel(0);
    };
    const Bitmap pictures[] = {Bitmap::fromPixels(4, 4, pixels), Bitmap(4, 4, 0x80FF8040),
                               Bitmap(4, 4, 0xFF336699)};
    for (const Bitmap& picture : pictures) {
        SCOPED_TRACE(picture.description());
        cairo_surface_t* surface = surfaceFromBitmap(picture);
        ASSERT_NE(surface, nullptr);
        const unsigned char* data = cairo_image_surface_get_data(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 4; ++x) {
                EXPECT_EQ(reinterpret_cast<const std::uint32_t*>(data + y * stride)[x],
                          premultiplied(picture.pixel(x, y)))
                    << x << ", " << y;
            }
        }
        cairo_surface_destroy(surface);
    }
}

namespace {

// A picture of `width` × `height` pixels with a pattern in every channel and alpha, so that any
// scaling or mix-up shows.
Bitmap patterned(int width, int height, std::uint32_t seed, bool translucent) {
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    std::mt19937 random(seed);
    for (auto& pixel : pixels) {
        pixel = static_cast<std::uint32_t>(random());
        if (!translucent) {
            pixel |= 0xFF000000;
        }
    }
    return Bitmap::fromPixels(width, height, std::move(pixels));
}

// The pixels of a 64 × 48 target with a background of its own after `paint` drew into it.
std::vector<std::uint32_t> paintedOnBackground(const std::function<void(cairo_t*)>& paint) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 64, 48);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgba(cr, 0.2, 0.4, 0.6, 0.8);
    cairo_paint(cr);
    paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    std::vector<std::uint32_t> pixels(64 * 48);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    for (int y = 0; y < 48; ++y) {
        std::memcpy(pixels.data() + y * 64, data + y * cairo_image_surface_get_stride(surface), 64 * 4);
    }
    cairo_surface_destroy(surface);
    return pixels;
}

// Whether two paintings are the same but for the rounding of a scaling's sampling (pixman places the
// samples in fixed point: the same picture placed elsewhere can differ by a step in a channel).
bool sameButForRounding(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        for (int shift = 0; shift < 32; shift += 8) {
            if (std::abs(static_cast<int>((a[i] >> shift) & 0xFF) - static_cast<int>((b[i] >> shift) & 0xFF)) > 2) {
                return false;
            }
        }
    }
    return true;
}

// What paintBitmap draws, scaled afresh each time.
void paintScaledAfresh(cairo_t* cr, const Bitmap& image, Rect device, cairo_filter_t filter) {
    cairo_surface_t* source = surfaceFromBitmap(image);
    cairo_save(cr);
    cairo_rectangle(cr, device.minX(), device.minY(), device.width(), device.height());
    cairo_clip(cr);
    cairo_translate(cr, device.minX(), device.minY());
    cairo_scale(cr, device.width() / image.pixelsWide(), device.height() / image.pixelsHigh());
    cairo_set_source_surface(cr, source, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), filter);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_surface_destroy(source);
}

}  // namespace

// A picture painted again at the same size is copied from its scaling the first time: the first and
// every later painting give the pixels of a scaling made afresh (but for rounding), down or up,
// opaque or not, flat, at a place of whole pixels or not, with the context moved or scaled.
TEST(CairoImageTest, APicturePaintedAgainGivesThePixelsOfAFreshScaling) {
    struct Case {
        const char* name;
        Bitmap image;
        Rect device;
        cairo_filter_t filter;
        double moveX;
        double scale;
    };
    const Case cases[] = {
        {"down, opaque", patterned(128, 96, 1, false), Rect(3, 5, 32, 24), CAIRO_FILTER_GOOD, 0, 1},
        {"down, translucent", patterned(100, 100, 2, true), Rect(10, 2, 40, 40), CAIRO_FILTER_GOOD, 0, 1},
        {"up", patterned(8, 6, 3, true), Rect(0, 0, 64, 48), CAIRO_FILTER_GOOD, 0, 1},
        {"flat", Bitmap(300, 200, 0x80FF8040), Rect(4, 4, 30, 20), CAIRO_FILTER_GOOD, 0, 1},
        {"at half pixels", patterned(64, 64, 4, false), Rect(2.5, 3.5, 32, 32), CAIRO_FILTER_GOOD, 0, 1},
        {"context moved by whole pixels", patterned(64, 64, 5, true), Rect(1, 1, 20, 20), CAIRO_FILTER_GOOD, 7, 1},
        {"context scaled", patterned(64, 64, 6, false), Rect(1, 1, 20, 20), CAIRO_FILTER_GOOD, 0, 2},
        {"nearest filter", patterned(50, 30, 7, true), Rect(6, 6, 37, 23), CAIRO_FILTER_NEAREST, 0, 1},
        // A window's picture in a preview pane: larger than the small pictures kept together.
        {"large, between pixels", patterned(500, 380, 8, false), Rect(20.3, 10.6, 400.5, 300.25), CAIRO_FILTER_GOOD, 0, 1},
        {"large, over all of the target", patterned(300, 200, 9, true), Rect(-200.7, -150.2, 420.4, 310.9), CAIRO_FILTER_GOOD, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto placed = [&c](cairo_t* cr) {
            cairo_translate(cr, c.moveX, 0);
            cairo_scale(cr, c.scale, c.scale);
        };
        const auto fresh = paintedOnBackground([&](cairo_t* cr) {
            placed(cr);
            paintScaledAfresh(cr, c.image, c.device, c.filter);
        });
        for (int painting = 1; painting <= 2; ++painting) {
            SCOPED_TRACE("painting " + std::to_string(painting));
            const auto painted = paintedOnBackground([&](cairo_t* cr) {
                placed(cr);
                EXPECT_TRUE(paintBitmap(cr, c.image, c.device, c.filter));
            });
            EXPECT_TRUE(sameButForRounding(painted, fresh));
        }
    }
}

// Another picture of the same size at the same place shows its own pixels, also once the first one is
// gone; a copy of a picture shows the same. Small pictures, and large ones (a window's picture in a
// preview pane), whose scaling reuses the memory of the last one.
TEST(CairoImageTest, AnotherPictureAtTheSamePlaceShowsItsOwnPixels) {
  for (const Rect device : {Rect(0, 0, 32, 32), Rect(10.5, 5.25, 400, 300)}) {
    SCOPED_TRACE(device.width());
    const auto paintedOf = [&device](const Bitmap& image) {
        return paintedOnBackground([&](cairo_t* cr) { paintBitmap(cr, image, device); });
    };
    const auto freshOf = [&device](const Bitmap& image) {
        return paintedOnBackground([&](cairo_t* cr) { paintScaledAfresh(cr, image, device, CAIRO_FILTER_GOOD); });
    };
    std::vector<std::uint32_t> firstPainted;
    {
        const Bitmap first = patterned(64, 64, 10, false);
        firstPainted = paintedOf(first);
        const Bitmap copy = first;
        EXPECT_TRUE(sameButForRounding(paintedOf(copy), firstPainted));
        const Bitmap samePixels = Bitmap::fromPixels(64, 64, std::vector<std::uint32_t>(
                                                                 first.pixelData(), first.pixelData() + 64 * 64));
        EXPECT_TRUE(sameButForRounding(paintedOf(samePixels), firstPainted));
        const Bitmap other = patterned(64, 64, 11, false);
        EXPECT_TRUE(sameButForRounding(paintedOf(other), freshOf(other)));
        EXPECT_FALSE(sameButForRounding(paintedOf(other), firstPainted));
    }
    // Gone, its buffer's memory can hold the next picture's pixels.
    for (std::uint32_t seed = 20; seed < 30; ++seed) {
        const Bitmap next = patterned(64, 64, seed, false);
        EXPECT_TRUE(sameButForRounding(paintedOf(next), freshOf(next))) << seed;
    }
    EXPECT_TRUE(sameButForRounding(paintedOf(Bitmap(64, 64, red)), freshOf(Bitmap(64, 64, red))));
    EXPECT_TRUE(sameButForRounding(paintedOf(Bitmap(64, 64, blue)), freshOf(Bitmap(64, 64, blue))));
  }
}

// Pictures prepared for a hidden window are the very scalings its drawing then paints: drawn at the
// same place and scale, it makes none of its own, whether a layer or a sublayer shows the picture,
// large (a window's picture in a preview pane) or small; drawn elsewhere, it makes them anew.
TEST_F(WindowRendererTest, PicturesPreparedForAWindowAreTheOnesItsDrawingPaints) {
    auto window = std::make_shared<ui::Window>(Rect(0, 0, 300, 200), ui::style::borderless);
    auto pane = std::make_shared<ui::View>(Rect(20.3, 15.6, 230.4, 160.2));
    pane->setWantsLayer(true);
    pane->layer()->setContentsGravity(ui::ContentsGravity::resizeAspect);
    window->contentView()->addSubview(pane);
    auto icon = ui::Layer::make();
    icon->setFrame(Rect(3.5, 4, 24, 24));
    pane->layer()->addSublayer(icon);
    std::uint32_t seed = 40;
    for (double scale : {1.0, 1.5}) {
        for (const Point origin : {Point(0, 0), Point(-12, 30)}) {
            SCOPED_TRACE(std::to_string(scale) + " at " + std::to_string(origin.x));
            // New pictures each time: nothing is kept for them yet.
            pane->layer()->setContents(patterned(500, 380, ++seed, false));
            icon->setContents(patterned(64, 64, ++seed, true));
            testing::Picture picture(400, 300);
            const auto drawn = [&](Point at) {
                const std::uint64_t before = scalingsMade();
                picture.draw([&](cairo_t* cr) {
                    WindowRenderer(RenderOptions{scale}).drawReplacing(cr, *window, at, scale, Color::white());
                });
                return scalingsMade() - before;
            };
            const std::uint64_t before = scalingsMade();
            WindowRenderer(RenderOptions{scale}).preparePictures(*window, origin, scale);
            EXPECT_EQ(scalingsMade() - before, 2u);
            EXPECT_EQ(drawn(origin), 0u);
            EXPECT_EQ(drawn(Point(origin.x + 0.5, origin.y)), 2u) << "moved within a pixel";
        }
    }
}

// A layer's opaque background covers its own shadow wherever it lies over it: the shadow drawn only
// around the background gives the very pixels of the shadow drawn whole and covered by it.
TEST_F(WindowRendererTest, AShadowUnderAnOpaqueBackgroundShowsAsIfDrawnWhole) {
    struct Case {
        const char* name;
        Rect frame;
        double cornerRadius;
        bool alongPath;
        double scale;
    };
    const Case cases[] = {
        {"a rectangle at whole points", Rect(20, 30, 120, 80), 0, false, 1},
        {"rounded, between pixels", Rect(20.5, 30.25, 120.3, 80.6), 6, false, 1},
        {"along its path", Rect(20.5, 30.25, 120, 80), 0, true, 1},
        {"along its path, twice the pixels", Rect(20.25, 30.5, 120, 80), 2, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto shadowed = [&](ui::Layer& layer) {
            layer.setCornerRadius(c.cornerRadius);
            layer.setShadowColor(Color::black());
            layer.setShadowOpacity(0.24);
            layer.setShadowRadius(4);
            layer.setShadowOffset(Size{0, 2});
            if (c.alongPath) {
                layer.setShadowPath(ui::Path::roundedRect(Rect({0, 0}, c.frame.size), 2, 2));
            }
        };
        const auto picture = [&](bool backgroundOfItsOwn) {
            auto window = std::make_shared<ui::Window>(Rect(0, 0, 200, 150), ui::style::borderless);
            window->setBackgroundColor(Color::rgb(0.3, 0.5, 0.7));
            auto view = std::make_shared<ui::View>(c.frame);
            view->setWantsLayer(true);
            shadowed(*view->layer());
            window->contentView()->addSubview(view);
            auto background = view;
            if (!backgroundOfItsOwn) {
                // The same background on a layer of its own, over the whole shadow.
                background = std::make_shared<ui::View>(c.frame);
                background->setWantsLayer(true);
                background->layer()->setCornerRadius(c.cornerRadius);
                window->contentView()->addSubview(background);
            }
            background->layer()->setBackgroundColor(Color::rgb(0.95, 0.95, 0.9));
            return renderWindow(*window, RenderOptions{c.scale});
        };
        const auto ringOnly = picture(true);
        const auto whole = picture(false);
        ASSERT_TRUE(ringOnly && whole);
        ASSERT_EQ(ringOnly->pixelsWide(), whole->pixelsWide());
        int differing = 0;
        for (int y = 0; y < whole->pixelsHigh(); ++y) {
            for (int x = 0; x < whole->pixelsWide(); ++x) {
                differing += ringOnly->pixel(x, y) != whole->pixel(x, y) ? 1 : 0;
            }
        }
        EXPECT_EQ(differing, 0);
        // The shadow is there, below the layer (y down from the top).
        const int belowX = static_cast<int>((c.frame.midX()) * c.scale);
        const int belowY = static_cast<int>((150 - c.frame.minY() + 1) * c.scale);
        EXPECT_NE(ringOnly->pixel(belowX, belowY), whole->pixel(2, 2)) << "no shadow drawn";
    }
}

// A backdrop laid over all of a window as the first thing drawn is folded into the colour the
// picture takes under everything: one fill instead of two over the whole window, the same picture
// to the byte. Where the backdrop does not reach all of it (a clip, something drawn before it, a
// faded backdrop), nothing is folded and the picture is the same too.
TEST_F(WindowRendererTest, ABackdropOverAllOfAWindowIsFoldedIntoWhatLiesUnderItAndThePictureIsTheSame) {
    const double width = 240, height = 160;
    enum class Case { whole, clipped, somethingBefore, faded, light };
    for (Case c : {Case::whole, Case::clipped, Case::somethingBefore, Case::faded, Case::light}) {
        SCOPED_TRACE(static_cast<int>(c));
        auto window = std::make_shared<ui::Window>(Rect(0, 0, width, height), ui::style::borderless);
        window->setOpaque(false);
        window->setBackgroundColor(Color::clear());
        auto content = window->contentView();
        auto holder = std::make_shared<ui::View>(Rect(0, 0, width, height));
        holder->setWantsLayer(true);
        content->addSubview(holder);
        if (c == Case::clipped) {
            holder->setFrame(Rect(10, 10, width - 20, height - 20));
            holder->layer()->setMasksToBounds(true);
        }
        if (c == Case::somethingBefore) {
            auto under = std::make_shared<ui::View>(Rect(30, 30, 40, 40));
            under->setWantsLayer(true);
            under->layer()->setBackgroundColor(Color::rgb(0.9, 0.2, 0.1, 0.6));
            holder->addSubview(under);
        }
        auto backdrop = std::make_shared<ui::VisualEffectView>(Rect(-5, -5, width + 10, height + 10));
        backdrop->setMaterial(c == Case::light ? ui::VisualEffectMaterial::light
                                               : ui::VisualEffectMaterial::ultraDark);
        if (c == Case::faded) {
            backdrop->setAlphaValue(0.5);
        }
        holder->addSubview(backdrop);
        auto paper = std::make_shared<ui::View>(Rect(20.5, 90.25, 80, 50));
        paper->setWantsLayer(true);
        paper->layer()->setBackgroundColor(Color::rgb(0.95, 0.93, 0.9));
        holder->addSubview(paper);
        auto label = ui::TextField::label("Over the backdrop", Rect(110, 40, 120, 24));
        label->setTextColor(Color::white());
        holder->addSubview(label);
        for (double scale : {1.0, 1.5, 2.0}) {
            SCOPED_TRACE(scale);
            EXPECT_TRUE(testing::drawsAsWhenNothingIsLeftOut(*window, scale));
        }
    }
}

// What an opaque view covers is left out of everything under it, and the picture stays the same to
// the byte. The backdrop shows any pixel wrongly left out: a translucent picture whose pixels all
// differ, under a translucent veil and a label, on a translucent window. Views that look opaque but let what is under them
// show (rounded corners, a translucent background, a faded view, a view cut by a clip, a view whose
// parent's border is drawn over it) must cover only what they certainly cover.
TEST_F(WindowRendererTest, WhatOpaqueViewsCoverIsLeftOutAndThePictureIsTheSame) {
    const double width = 240, height = 160;
    auto window = std::make_shared<ui::Window>(Rect(0, 0, width, height), ui::style::borderless);
    window->setOpaque(false);
    window->setBackgroundColor(Color::rgb(0.2, 0.4, 0.6, 0.5));
    auto content = window->contentView();
    const auto add = [](const std::shared_ptr<ui::View>& parent, Rect frame,
                        std::optional<Color> background) {
        auto view = std::make_shared<ui::View>(frame);
        view->setWantsLayer(true);
        view->layer()->setBackgroundColor(background);
        parent->addSubview(view);
        return view;
    };
    std::vector<std::uint32_t> gradient;
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 24; ++x) {
            gradient.push_back(0xA0000000u | static_cast<std::uint32_t>(x * 10) << 16 |
                               static_cast<std::uint32_t>(y * 15) << 8 | 0x40u);
        }
    }
    add(content, Rect(0, 0, width, height), std::nullopt)->layer()->setContents(Bitmap::fromPixels(24, 16, gradient));
    add(content, Rect(0, 0, width, height), Color::grey(0.1, 0.88));
    // A label partly under the top row.
    auto label = ui::TextField::label("Under the opaque views, a label", Rect(4, 100, 230, 24));
    label->setTextColor(Color::white());
    content->addSubview(label);
    const Color paper = Color::rgb(0.95, 0.93, 0.9);
    // Top row, from the left: opaque with a shadow (between pixels), partly under a later opaque
    // one; rounded, with an opaque child that its corners cut; translucent.
    auto opaque = add(content, Rect(20.5, 90.25, 60.3, 40.6), paper);
    opaque->layer()->setShadowOpacity(0.5);
    opaque->layer()->setShadowRadius(6);
    opaque->layer()->setShadowOffset(Size{0, -3});
    add(content, Rect(60, 100, 30, 50), Color::rgb(0.3, 0.6, 0.3));
    auto rounded = add(content, Rect(110, 90, 50, 40), paper);
    rounded->layer()->setCornerRadius(10);
    rounded->layer()->setMasksToBounds(true);
    add(rounded, Rect(0, 0, 50, 40), Color::rgb(0.2, 0.3, 0.8));
    add(content, Rect(180, 90, 50, 40), paper.withAlphaComponent(0.5));
    // Bottom row: a faded view with an opaque child; an opaque child cut by its parent's clip; an
    // opaque child under its parent's border.
    auto faded = add(content, Rect(20, 20, 60, 40), paper);
    faded->setAlphaValue(0.5);
    add(faded, Rect(10, 10, 20, 20), Color::white());
    auto clipping = add(content, Rect(110, 20, 50, 40), std::nullopt);
    clipping->layer()->setMasksToBounds(true);
    add(clipping, Rect(-20, 10, 60, 60), paper);
    auto bordered = add(content, Rect(180, 20, 50, 40), std::nullopt);
    bordered->layer()->setBorderWidth(3);
    bordered->layer()->setBorderColor(Color::rgb(0.8, 0.1, 0.1, 0.7));
    add(bordered, Rect(0, 0, 50, 40), paper);

    for (double scale : {1.0, 1.5, 2.0}) {
        SCOPED_TRACE(scale);
        EXPECT_TRUE(testing::drawsAsWhenNothingIsLeftOut(*window, scale));
        // And it is left out: the veil alone, drawn over all of the window, would reach every
        // covered pixel.
        const long covered = testing::coveredPixelCount(*window, scale);
        EXPECT_GE(testing::compositedPixels(*window, scale, false) - testing::compositedPixels(*window, scale, true),
                  covered);
    }

    testing::Picture picture(*window, 1);
    std::vector<Rect> covers;
    picture.draw([&](cairo_t* cr) { covers = WindowRenderer(RenderOptions{1.0}).coveredPixels(cr, *window, {0, 0}, 1); });
    // Whether the pixel at a point of the window (y up) is left out under something, at points
    // where it must be and where it must not.
    const auto covered = [&](double x, double y) {
        const Point pixel{std::floor(x) + 0.5, std::floor(height - y) + 0.5};
        return std::any_of(covers.begin(), covers.end(), [&](const Rect& r) { return r.contains(pixel); });
    };
    const struct {
        const char* what;
        Point at;
        bool left;
    } points[] = {
        {"the opaque view", {40, 110}, true},
        {"its first whole pixels", {21, 129.5}, true},
        {"the row above them, covered in part", {21, 130.5}, false},
        {"a pixel it covers only in part", {20.6, 110}, false},
        {"the one over it", {75, 110}, true},
        {"the rounded view's middle", {135, 110}, true},
        {"a pixel in its corner", {111, 129}, false},
        {"a pixel of its child in its corner", {159, 91}, false},
        {"the translucent view", {205, 110}, false},
        {"the faded view", {50, 40}, false},
        {"the faded view's opaque child", {40, 40}, false},
        {"the clipped child, within the clip", {115, 45}, true},
        {"the clipped child, beyond the clip", {100, 45}, false},
        {"the child under the border", {205, 40}, true},
    };
    for (const auto& point : points) {
        EXPECT_EQ(covered(point.at.x, point.at.y), point.left) << point.what;
    }
    picture.draw([&](cairo_t* cr) {
        EXPECT_TRUE(WindowRenderer(RenderOptions{1.0, false}).coveredPixels(cr, *window, {0, 0}, 1).empty())
            << "nothing is left out when leaving out is off";
    });
}

// A layer's image with no transparent pixel covers what lies under it, away from its edges, where
// the scaling filter mixes in the nothing around it: the layer's own shadow and the views under it
// are left out there, and the picture stays the same to the byte. A preview pane: an image fitted
// between pixels into a layer with a shadow, over a translucent backdrop; scaled down and up, cut
// by rounded corners, and an image with one transparent pixel, which covers nothing.
TEST_F(WindowRendererTest, AnOpaqueImageCoversItsShadowAndWhatIsUnderItAndThePictureIsTheSame) {
    const double width = 240, height = 160;
    const auto picture = [](int w, int h, bool holed) {
        std::vector<std::uint32_t> pixels;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                pixels.push_back(0xFF000000u | static_cast<std::uint32_t>(x * 255 / w) << 16 |
                                 static_cast<std::uint32_t>(y * 255 / h) << 8 | static_cast<std::uint32_t>((x * y) & 0xFF));
            }
        }
        if (holed) {
            pixels[static_cast<std::size_t>(w) * (h / 2) + w / 2] = 0;
        }
        return Bitmap::fromPixels(w, h, std::move(pixels));
    };
    const struct {
        const char* what;
        Bitmap image;
        double cornerRadius;
        bool covers;
    } cases[] = {
        {"scaled down", picture(400, 250, false), 0, true},
        {"scaled up", picture(37, 23, false), 0, true},
        {"within rounded corners", picture(400, 250, false), 12, true},
        {"with a transparent pixel", picture(400, 250, true), 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.image.isOpaque(), c.covers);
        auto window = std::make_shared<ui::Window>(Rect(0, 0, width, height), ui::style::borderless);
        window->setOpaque(false);
        window->setBackgroundColor(Color::clear());
        auto content = window->contentView();
        auto backdrop = std::make_shared<ui::VisualEffectView>(Rect(0, 0, width, height));
        backdrop->setMaterial(ui::VisualEffectMaterial::ultraDark);
        content->addSubview(backdrop);
        auto label = ui::TextField::label("Under the preview", Rect(30, 70, 160, 24));
        label->setTextColor(Color::white());
        content->addSubview(label);
        auto pane = std::make_shared<ui::View>(Rect(20.3, 15.6, 190.4, 130.2));
        pane->setWantsLayer(true);
        pane->layer()->setContents(c.image);
        pane->layer()->setContentsGravity(ui::ContentsGravity::resizeAspect);
        pane->layer()->setShadowColor(Color::black());
        pane->layer()->setShadowOpacity(0.24);
        pane->layer()->setShadowRadius(4);
        pane->layer()->setShadowOffset(Size{0, 4});
        if (c.cornerRadius > 0) {
            pane->layer()->setCornerRadius(c.cornerRadius);
            pane->layer()->setMasksToBounds(true);
        }
        content->addSubview(pane);
        for (double scale : {1.0, 1.5, 2.0}) {
            SCOPED_TRACE(scale);
            EXPECT_TRUE(testing::drawsAsWhenNothingIsLeftOut(*window, scale));
            const long covered = testing::coveredPixelCount(*window, scale);
            if (c.covers) {
                // Most of the image, and the label, the backdrop and the shadow are left out there.
                EXPECT_GT(covered, static_cast<long>(0.6 * 190 * 118 * scale * scale));
                EXPECT_GE(testing::compositedPixels(*window, scale, false) -
                              testing::compositedPixels(*window, scale, true),
                          2 * covered);
            } else {
                EXPECT_EQ(covered, 0);
            }
        }
    }
}

namespace {

// The pixels of an image surface, row after row.
std::vector<std::uint32_t> pixelsOf(cairo_surface_t* surface) {
    cairo_surface_flush(surface);
    const int width = cairo_image_surface_get_width(surface), height = cairo_image_surface_get_height(surface);
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    const unsigned char* data = cairo_image_surface_get_data(surface);
    for (int y = 0; y < height; ++y) {
        std::memcpy(pixels.data() + static_cast<std::size_t>(y) * width,
                    data + static_cast<std::ptrdiff_t>(y) * cairo_image_surface_get_stride(surface),
                    static_cast<std::size_t>(width) * 4);
    }
    return pixels;
}

}  // namespace

// A new picture in a layer changes the window only where the layer is: the window drawn again
// there alone, over its last drawing, is the window drawn whole with the new picture. The pane has
// a shadow (showing under a picture that leaves part of it empty) over a backdrop and a label; the
// picture changes its proportions (the letterbox moves), goes, comes back with transparent pixels.
TEST_F(WindowRendererTest, ANewPictureDrawnOnlyWhereItsLayerIsGivesTheWindowDrawnWhole) {
    const double width = 240, height = 160;
    auto window = std::make_shared<ui::Window>(Rect(0, 0, width, height), ui::style::borderless);
    auto content = window->contentView();
    auto backdrop = std::make_shared<ui::VisualEffectView>(Rect(0, 0, width, height));
    backdrop->setMaterial(ui::VisualEffectMaterial::ultraDark);
    content->addSubview(backdrop);
    auto label = ui::TextField::label("Beside the preview", Rect(10, 130, 200, 24));
    label->setTextColor(Color::white());
    content->addSubview(label);
    auto pane = std::make_shared<ui::View>(Rect(20.3, 15.6, 190.4, 100.2));
    pane->setWantsLayer(true);
    pane->layer()->setContentsGravity(ui::ContentsGravity::resizeAspect);
    pane->layer()->setShadowColor(Color::black());
    pane->layer()->setShadowOpacity(0.5);
    pane->layer()->setShadowRadius(4);
    pane->layer()->setShadowOffset(Size{0, 4});
    pane->layer()->setCornerRadius(6);
    pane->layer()->setMasksToBounds(true);
    content->addSubview(pane);
    const std::optional<Bitmap> pictures[] = {patterned(400, 250, 1, false), patterned(90, 200, 2, false),
                                              std::nullopt, patterned(120, 80, 3, true),
                                              patterned(400, 250, 4, false)};
    for (const Color underneath : {Color::grey(0.17), Color::clear()}) {
        for (double scale : {1.0, 1.5}) {
            SCOPED_TRACE(scale);
            const WindowRenderer renderer(RenderOptions{scale});
            const int w = static_cast<int>(width * scale), h = static_cast<int>(height * scale);
            cairo_surface_t* kept = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
            pane->layer()->setContents(patterned(300, 300, 9, false));
            cairo_t* cr = cairo_create(kept);
            renderer.drawReplacing(cr, *window, Point(0, 0), scale, underneath);
            cairo_destroy(cr);
            for (std::size_t i = 0; i < std::size(pictures); ++i) {
                SCOPED_TRACE(i);
                pane->layer()->setContents(pictures[i]);
                const auto area = renderer.pictureArea(*window, pane->layer().get(), Point(0, 0), scale);
                ASSERT_TRUE(area.has_value());
                cr = cairo_create(kept);
                cairo_rectangle(cr, area->minX(), area->minY(), area->width(), area->height());
                cairo_clip(cr);
                renderer.drawReplacing(cr, *window, Point(0, 0), scale, underneath);
                cairo_destroy(cr);

                cairo_surface_t* whole = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
                cr = cairo_create(whole);
                renderer.drawReplacing(cr, *window, Point(0, 0), scale, underneath);
                cairo_destroy(cr);
                EXPECT_TRUE(sameButForRounding(pixelsOf(kept), pixelsOf(whole)));
                cairo_surface_destroy(whole);
            }
            cairo_surface_destroy(kept);
        }
    }

    // Where it cannot be told, and a layer of another window.
    auto sublayer = std::make_shared<ui::Layer>();
    sublayer->setFrame(Rect(0, 0, 10, 10));
    pane->layer()->addSublayer(sublayer);
    EXPECT_FALSE(WindowRenderer().pictureArea(*window, sublayer.get(), Point(0, 0), 1).has_value());
    pane->layer()->setMasksToBounds(false);
    pane->layer()->setContentsGravity(ui::ContentsGravity::center);
    EXPECT_FALSE(WindowRenderer().pictureArea(*window, pane->layer().get(), Point(0, 0), 1).has_value())
        << "a picture placed at its size may reach past the layer";
    auto other = std::make_shared<ui::Layer>();
    const auto none = WindowRenderer().pictureArea(*window, other.get(), Point(0, 0), 1);
    ASSERT_TRUE(none.has_value());
    EXPECT_TRUE(none->isEmpty());
}

// A shadow under an opaque background is drawn band by band around the pixels the background
// covers. Each of its steps (a filled outline a little larger than the last, or a path stroked and
// filled) is drawn here alone, whole and band by band, over a picture whose pixels all differ: the
// bands give every pixel around the middle what the whole step gives it, and the middle is left as
// it was. Middles at the edge of the clip, beyond it, and none at all are drawn too.
TEST_F(WindowRendererTest, AShadowDrawnBandByBandIsEachStepDrawnWholeAroundItsMiddle) {
    const int size = 120;
    const auto backdrop = [&](cairo_t* cr) {
        for (int y = 0; y < size; y += 4) {
            cairo_set_source_rgba(cr, y / double(size), 0.5, 1 - y / double(size), 0.4 + 0.5 * y / size);
            cairo_rectangle(cr, 0, y, size, 4);
            cairo_fill(cr);
        }
    };
    const auto roundedStep = [](double x, double y, double w, double h, double radius) {
        return [=](cairo_t* cr) {
            cairo_new_sub_path(cr);
            cairo_arc(cr, x + w - radius, y + radius, radius, -M_PI / 2, 0);
            cairo_arc(cr, x + w - radius, y + h - radius, radius, 0, M_PI / 2);
            cairo_arc(cr, x + radius, y + h - radius, radius, M_PI / 2, M_PI);
            cairo_arc(cr, x + radius, y + radius, radius, M_PI, 3 * M_PI / 2);
            cairo_close_path(cr);
            cairo_set_source_rgba(cr, 0, 0, 0, 0.24 / 6);
            cairo_fill(cr);
        };
    };
    const auto pathStep = [](double grow) {
        return [=](cairo_t* cr) {
            cairo_rectangle(cr, 20.5, 30.25, 70, 50.5);
            cairo_set_line_width(cr, grow * 2);
            cairo_set_source_rgba(cr, 0, 0, 0, 0.24 / 6);
            cairo_stroke_preserve(cr);
            cairo_fill(cr);
        };
    };
    struct Case {
        std::string name;
        std::function<void(cairo_t*)> step;
        Rect middle;
        std::optional<Rect> clip;
    };
    std::vector<Case> cases;
    for (int i = 1; i <= 6; ++i) {
        const double grow = 8.0 * i / 6;
        cases.push_back({"step " + std::to_string(i) + " of a rounded outline",
                         roundedStep(20.3 - grow, 30.7 - grow, 70 + 2 * grow, 50 + 2 * grow, 4 + grow),
                         Rect(25, 35, 61, 41), std::nullopt});
        cases.push_back({"step " + std::to_string(i) + " along a path", pathStep(grow), Rect(21, 31, 69, 49),
                         std::nullopt});
    }
    cases.push_back({"a middle across the clip's edge", roundedStep(10.5, 10.5, 90, 90, 6), Rect(40, 40, 60, 60),
                     Rect(0, 0, 70.5, 80)});
    cases.push_back({"a middle beyond the clip", roundedStep(10.5, 10.5, 90, 90, 6), Rect(80, 80, 20, 20),
                     Rect(0, 0, 60, 60)});
    cases.push_back({"no middle", roundedStep(10.5, 10.5, 90, 90, 6), Rect(), std::nullopt});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto picture = [&](bool bandByBand) {
            auto result = std::make_unique<testing::Picture>(size, size);
            result->draw([&](cairo_t* cr) {
                backdrop(cr);
                if (c.clip) {
                    cairo_rectangle(cr, c.clip->minX(), c.clip->minY(), c.clip->width(), c.clip->height());
                    cairo_clip(cr);
                }
                if (bandByBand) {
                    drawAround(cr, c.middle, [&] { c.step(cr); });
                } else {
                    c.step(cr);
                }
            });
            return result;
        };
        const auto whole = picture(false);
        const auto banded = picture(true);
        testing::Picture before(size, size);
        before.draw(backdrop);
        int wrong = 0, changed = 0;
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                const bool inMiddle = c.middle.contains(Point{x + 0.5, y + 0.5});
                const std::uint32_t want = inMiddle ? before.pixel(x, y) : whole->pixel(x, y);
                wrong += banded->pixel(x, y) != want ? 1 : 0;
                changed += whole->pixel(x, y) != before.pixel(x, y) ? 1 : 0;
            }
        }
        EXPECT_EQ(wrong, 0);
        EXPECT_GT(changed, 0) << "the step draws something";
    }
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
    auto rendered = renderWindow(*window, RenderOptions{1.0});
    ASSERT_TRUE(rendered);
    const Bitmap& picture = *rendered;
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

// A one-line label given a title of thousands of lines: it draws one line, inside its frame, and
// leaves the rows above and below it as they were.
TEST_F(WindowRendererTest, ALabelGivenATitleOfManyLinesDrawsOneLineWithinItsFrame) {
    auto big = std::make_shared<ui::Window>(Rect(0, 0, 300, 120), ui::style::borderless);
    big->setBackgroundColor(Color::white());
    std::string title;
    for (int line = 0; line < 2000; ++line) {
        title += "Line " + std::to_string(line) + (line % 2 == 0 ? "\n" : "\r\n");
    }
    auto field = ui::TextField::label(title, Rect(10, 50, 280, 20));  // rows 50..70 from the top
    field->setFont(Font::systemFont(15));
    big->contentView()->addSubview(field);
    auto rendered = renderWindow(*big, RenderOptions{1.0});
    ASSERT_TRUE(rendered);
    int outside = 0, inside = 0;
    for (int y = 0; y < 120; ++y) {
        for (int x = 0; x < 300; ++x) {
            bool drawn = rendered->pixel(x, y) != white;
            (y >= 50 && y < 70 ? inside : outside) += drawn ? 1 : 0;
        }
    }
    EXPECT_EQ(outside, 0) << "the title was drawn over its neighbours";
    EXPECT_GT(inside, 50);
}

// A long text of many paragraphs (a licence) is laid out a paragraph at a time, as laying it out
// whole takes the square of their number: it is as tall, and draws the same pixels, as the same
// paragraphs laid out whole in pieces short enough to go to layout as one text each.
TEST_F(WindowRendererTest, ALongTextOfManyParagraphsIsSizedAndDrawnAsWhenLaidOutWhole) {
    std::vector<std::string> pieces(1);
    for (int i = 0; i < 300; ++i) {
        std::string paragraph = "Paragraph " + std::to_string(i);
        if (i % 3 != 0) {
            paragraph += " with words enough to wrap onto a second line in a narrow column of text";
        }
        if (pieces.back().size() > 2000) {
            pieces.emplace_back();
        } else if (!pieces.back().empty() || pieces.size() > 1) {
            pieces.back() += "\n";
        }
        pieces.back() += paragraph + (i % 7 == 0 ? "\n" : "");
    }
    std::string whole;
    for (const auto& piece : pieces) {
        whole += (whole.empty() ? "" : "\n") + piece;
    }
    ASSERT_GT(AttributedString(whole).length(), 8192u);
    TextStyle style;
    style.wraps = true;
    style.font = Font::systemFont(13);
    const double width = 280;

    auto surface = [](int height) { return cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 300, height); };
    cairo_surface_t* measuring = surface(1);
    cairo_t* cr = cairo_create(measuring);
    const Size size = TextPainter(cr, 1).measure(AttributedString(whole), style, width);
    std::vector<double> pieceHeights;
    double piecesHeight = 0;
    for (const auto& piece : pieces) {
        ASSERT_LT(AttributedString(piece).length(), 4096u);
        pieceHeights.push_back(TextPainter(cr, 1).measure(AttributedString(piece), style, width).height);
        piecesHeight += pieceHeights.back();
    }
    cairo_destroy(cr);
    cairo_surface_destroy(measuring);
    EXPECT_EQ(size.height, piecesHeight);

    const int height = static_cast<int>(std::ceil(std::max(size.height, piecesHeight)));
    cairo_surface_t* drawn = surface(height);
    cairo_surface_t* expected = surface(height);
    cr = cairo_create(drawn);
    // Only a band from the middle is drawn: the paragraphs before it are placed, not drawn.
    cairo_rectangle(cr, 0, height / 2 - 150, 300, 300);
    cairo_clip(cr);
    TextPainter(cr, 1).draw(AttributedString(whole), style, Point(0, 0), width);
    cairo_destroy(cr);
    cr = cairo_create(expected);
    cairo_rectangle(cr, 0, height / 2 - 150, 300, 300);
    cairo_clip(cr);
    double top = 0;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        TextPainter(cr, 1).draw(AttributedString(pieces[i]), style, Point(0, top), width);
        top += pieceHeights[i];
    }
    cairo_destroy(cr);
    cairo_surface_flush(drawn);
    cairo_surface_flush(expected);
    const int stride = cairo_image_surface_get_stride(drawn);
    int differing = 0;
    int inked = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < 300; ++x) {
            const auto at = [&](cairo_surface_t* s) {
                return reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(s) + y * stride)[x];
            };
            differing += at(drawn) != at(expected);
            inked += at(drawn) != 0;
        }
    }
    cairo_surface_destroy(drawn);
    cairo_surface_destroy(expected);
    EXPECT_GT(inked, 1000) << "nothing drawn in the band";
    EXPECT_EQ(differing, 0);
}

// The painter keeps the layouts it made. A kept layout is used only for what it was made from:
// each change of one thing, from the picture before, draws exactly what a painter that keeps
// nothing would draw, and measures the same.
TEST_F(WindowRendererTest, AKeptTextLayoutDrawsWhatANewOneWouldAndGoesWithWhatItWasMadeFrom) {
    struct Text {
        AttributedString title{"Mail \u2014 Inbox (3 unread)"};
        TextStyle style;
        double deviceWidth = 300;
        double scale = 1;
        cairo_hint_metrics_t hintMetrics = CAIRO_HINT_METRICS_DEFAULT;
        cairo_antialias_t antialias = CAIRO_ANTIALIAS_DEFAULT;
    };
    struct Picture {
        std::vector<std::uint32_t> pixels;
        Size measured;
    };
    const int surfaceWidth = 640, surfaceHeight = 240;
    auto draw = [&](const Text& text) {
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, surfaceWidth, surfaceHeight);
        cairo_t* cr = cairo_create(surface);
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_font_options_set_hint_metrics(options, text.hintMetrics);
        cairo_font_options_set_antialias(options, text.antialias);
        cairo_set_font_options(cr, options);
        cairo_font_options_destroy(options);
        // Measured, then drawn, as a view is.
        const TextPainter painter(cr, text.scale);
        Picture picture;
        picture.measured = painter.measure(text.title, text.style, text.deviceWidth / text.scale);
        painter.draw(text.title, text.style, Point(4 * text.scale, 4 * text.scale), text.deviceWidth);
        cairo_destroy(cr);
        cairo_surface_flush(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        for (int y = 0; y < surfaceHeight; ++y) {
            const auto* row =
                reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(surface) + y * stride);
            picture.pixels.insert(picture.pixels.end(), row, row + surfaceWidth);
        }
        cairo_surface_destroy(surface);
        return picture;
    };
    auto inked = [](const Picture& picture) {
        return std::count_if(picture.pixels.begin(), picture.pixels.end(), [](std::uint32_t p) { return p != 0; });
    };
    auto attributed = [](Text& text, TextRange range, auto&& set) {
        TextAttributes attributes;
        set(attributes);
        text.title.addAttributes(attributes, range);
    };

    const struct {
        const char* change;
        std::function<void(Text&)> apply;
        bool changesPicture = true;
    } changes[] = {
        {"nothing", [](Text&) {}, false},
        {"the title", [](Text& text) { text.title = AttributedString("Mail \u2014 Outbox (3 unread)"); }},
        {"colour on part of it",
         [&](Text& text) {
             attributed(text, {7, 6}, [](TextAttributes& a) { a.foregroundColor = Color::rgb(1, 0, 0); });
         }},
        {"underline on part of it",
         [&](Text& text) {
             attributed(text, {0, 4}, [](TextAttributes& a) { a.underlineStyle = UnderlineStyle::single; });
         }},
        {"the underline's colour",
         [&](Text& text) {
             attributed(text, {0, 4}, [](TextAttributes& a) { a.underlineColor = Color::rgb(0, 0.6, 0); });
         }},
        {"the size", [](Text& text) { text.style.font = Font::systemFont(15); }},
        {"the weight", [](Text& text) { text.style.font = Font::boldSystemFont(15); }},
        {"the family", [](Text& text) { text.style.font = Font("DejaVu Serif", 15, Font::Weight::bold); }},
        {"the alignment", [](Text& text) { text.style.alignment = TextAlignment::center; }},
        {"the width", [](Text& text) { text.deviceWidth = 200; }},
        {"wrapping", [](Text& text) { text.style.wraps = true; }},
        // The same width in pixels, at another scale.
        {"the scale", [](Text& text) { text.scale = 2; }},
        {"the style's colour", [](Text& text) { text.style.color = Color::rgb(0, 0, 1); }},
        {"the context's antialiasing", [](Text& text) { text.antialias = CAIRO_ANTIALIAS_NONE; }},
        {"the context's metrics hinting", [](Text& text) { text.hintMetrics = CAIRO_HINT_METRICS_OFF; }},
        {"nothing again", [](Text&) {}, false},
    };

    Text text;
    TextPainter::forgetLayouts();
    Picture before = draw(text);
    ASSERT_GT(inked(before), 100) << "nothing drawn";
    for (const auto& change : changes) {
        SCOPED_TRACE(change.change);
        change.apply(text);
        const Picture kept = draw(text);
        TextPainter::forgetLayouts();
        const Picture fresh = draw(text);
        EXPECT_TRUE(kept.pixels == fresh.pixels) << "the kept layout drew another picture";
        EXPECT_EQ(kept.measured, fresh.measured);
        EXPECT_EQ(kept.pixels != before.pixels, change.changesPicture);
        before = fresh;
    }
}

// A title of a megabyte, or one character with 200,000 combining marks, goes to layout as the
// beginning that fits: a line's worth of characters, on one line, with an ellipsis for the rest.
TEST_F(WindowRendererTest, OnlyWhatFitsAOneLineTextGoesToLayout) {
    std::string megabyte;
    while (megabyte.size() < 1024 * 1024) {
        megabyte += "Line " + std::to_string(megabyte.size()) + "\n";
    }
    std::string marks = "e";
    for (int i = 0; i < 200000; ++i) {
        marks += "\xCC\x81";
    }
    TextStyle oneLine;
    oneLine.font = Font::systemFont(15);
    for (const std::string& title : {megabyte, marks}) {
        AttributedString text(title);
        TextAttributes underline;
        underline.underlineStyle = UnderlineStyle::single;
        text.addAttributes(underline, {0, text.length()});
        for (double width : {280.0, 0.0}) {
            SCOPED_TRACE(width);
            AttributedString laidOut = TextPainter::textToLayOut(text, oneLine, width * 2, 2.0);
            EXPECT_LE(laidOut.length(), TextPainter::maxCharactersOnALine(oneLine, width * 2, 2.0) *
                                                text::maxUnitsPerShownCharacter + 1);
            EXPECT_EQ(laidOut.string().find('\n'), std::string::npos);
            EXPECT_EQ(laidOut.string().substr(laidOut.string().size() - 3), "\u2026");
            EXPECT_TRUE(laidOut.attributesAtIndex(0).underlineStyle.has_value()) << "attributes follow the text";
        }
        EXPECT_LE(TextPainter::maxCharactersOnALine(oneLine, 560, 2.0), 200u);
    }
    TextStyle wrapping;
    wrapping.wraps = true;
    EXPECT_EQ(TextPainter::textToLayOut(AttributedString("a\nb"), wrapping, 100, 1.0).string(), "a\nb");
    EXPECT_EQ(TextPainter::textToLayOut(AttributedString("Inbox"), oneLine, 100, 1.0).string(), "Inbox");

    // Drawn, such titles stay inside their label.
    for (const std::string& title : {megabyte, marks}) {
        auto big = std::make_shared<ui::Window>(Rect(0, 0, 300, 120), ui::style::borderless);
        big->setBackgroundColor(Color::white());
        auto field = ui::TextField::label(title, Rect(10, 50, 280, 20));
        field->setFont(Font::systemFont(15));
        big->contentView()->addSubview(field);
        auto rendered = renderWindow(*big, RenderOptions{1.0});
        ASSERT_TRUE(rendered);
        for (int y : {0, 40, 75, 119}) {
            for (int x = 0; x < 300; ++x) {
                ASSERT_EQ(rendered->pixel(x, y), white) << x << ", " << y;
            }
        }
    }
}

struct UndrawableCase {
    const char* name;
    double width;
    double height;
    double scale;
    const char* reason;
};

void PrintTo(const UndrawableCase& c, std::ostream* os) {
    *os << c.name;
}

class UndrawableWindowTest : public ui::UIKitTest, public ::testing::WithParamInterface<UndrawableCase> {};

// cairo cannot make such pictures; drawing into its error surface used to give a picture of
// nothing, written as a 1 x 1 PNG as if all was well.
TEST_P(UndrawableWindowTest, IsRefusedWithAReasonAndNoPictureIsWritten) {
    auto window =
        std::make_shared<ui::Window>(Rect(0, 0, GetParam().width, GetParam().height), ui::style::borderless);
    std::string error;
    EXPECT_FALSE(renderWindow(*window, RenderOptions{GetParam().scale}, &error));
    EXPECT_NE(error.find(GetParam().reason), std::string::npos) << error;

    const base::testing::TemporaryFolder folder;
    const auto path = folder.path() / "undrawable.png";
    error.clear();
    EXPECT_FALSE(writeWindowPNG(*window, path.string(), RenderOptions{GetParam().scale}, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(std::filesystem::exists(path));
}

INSTANTIATE_TEST_SUITE_P(
    SizesAndScales,
    UndrawableWindowTest,
    ::testing::Values(UndrawableCase{"WideWindowAtScale2", 16384, 100, 2,
                                     "is larger than 32767 pixels a side"},
                      UndrawableCase{"AbsurdWidth", 1e300, 100, 1, "is larger than 32767 pixels a side"},
                      UndrawableCase{"TooManyPixels", 20000, 20000, 1, "is larger than 134217728 pixels"},
                      UndrawableCase{"ScaleZero", 100, 100, 0, "the scale 0 is not above 0 and at most 16"},
                      UndrawableCase{"ScaleNegative", 100, 100, -1, "the scale -1 is not above 0"},
                      UndrawableCase{"ScaleNaN", 100, 100, std::numeric_limits<double>::quiet_NaN(),
                                     "the scale nan is not"},
                      UndrawableCase{"ScaleInfinite", 100, 100, std::numeric_limits<double>::infinity(),
                                     "the scale inf is not"},
                      UndrawableCase{"ScaleAbsurd", 100, 100, 1e10, "the scale 1e+10 is not"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WindowRendererTest, TheLargestPictureThatFitsIsDrawn) {
    auto wide = std::make_shared<ui::Window>(Rect(0, 0, 16383.5, 2), ui::style::borderless);
    wide->setBackgroundColor(Color::rgb(1, 0, 0));
    auto picture = renderWindow(*wide, RenderOptions{2.0});
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->pixelsWide(), 32767);
    EXPECT_EQ(picture->pixel(32766, 3), red);
}

TEST_F(WindowRendererTest, APictureTooLargeForAPngIsNotWritten) {
    const base::testing::TemporaryFolder folder;
    const auto path = folder.path() / "large.png";
    std::string error;
    EXPECT_FALSE(writePNG(Bitmap(40000, 10, red), path.string(), &error));
    EXPECT_NE(error.find("larger than 32767 pixels a side"), std::string::npos) << error;
    EXPECT_FALSE(writePNG(Bitmap(0, 0, red), path.string(), &error));
    EXPECT_NE(error.find("at least one pixel"), std::string::npos) << error;
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(WindowRendererTest, APngWrittenReadsBackWithTheSamePixels) {
    const base::testing::TemporaryFolder folder;
    const auto path = folder.path() / "render.png";
    std::string error;
    ASSERT_TRUE(writeWindowPNG(*window, path.string(), RenderOptions{1.0}, &error)) << error;
    auto read = readPNG(path.string());
    ASSERT_TRUE(read);
    EXPECT_EQ(read->pixel(20, 60), red);
    EXPECT_EQ(read->pixel(55, 55), blue);
    std::filesystem::remove(path);

    registerImageDecoders();
    ASSERT_TRUE(writePNG(Bitmap(3, 2, red), path.string()));
    auto image = ui::Image::byReferencingFile(path.string());
    ASSERT_TRUE(image->bitmap());
    EXPECT_EQ(image->size(), Size(3, 2));
}

// A picture replaces only a regular file under its name: a link planted there, a FIFO or a folder
// is refused and left as it is, and what a link points to is never written.
TEST_F(WindowRendererTest, APictureIsNeverWrittenThroughALinkOrIntoAFifo) {
    const base::testing::TemporaryFolder folder;
    base::testing::writeFile(folder.path() / "victim", "someone else's file");
    std::filesystem::create_symlink(folder.path() / "victim", folder.path() / "link.png");
    ASSERT_EQ(::mkfifo((folder.path() / "fifo.png").c_str(), 0600), 0);
    // A reader keeps a write to the FIFO from blocking, so a picture written into it shows as one.
    const int reader = ::open((folder.path() / "fifo.png").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    std::filesystem::create_directory(folder.path() / "folder.png");
    struct Case {
        const char* name;
        const char* reason;
    };
    for (const auto& c : {Case{"link.png", "symbolic link"}, Case{"fifo.png", "not a regular file"},
                          Case{"folder.png", "a folder"}, Case{"missing/new.png", "is not there"}}) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_FALSE(writePNG(Bitmap(3, 2, red), (folder.path() / c.name).string(), &error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
    char buffer[8];
    EXPECT_LE(::read(reader, buffer, sizeof buffer), 0) << "nothing went into the FIFO";
    ::close(reader);
    EXPECT_EQ(base::testing::readFile(folder.path() / "victim"), "someone else's file");
    EXPECT_TRUE(std::filesystem::is_symlink(folder.path() / "link.png"));
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "missing"));
}

// A write that fails part way (here a file-size limit, as a full disk would) leaves the old picture.
TEST_F(WindowRendererTest, AFailedWriteLeavesTheOldPictureWhole) {
    const base::testing::TemporaryFolder folder;
    const auto path = folder.path() / "old.png";
    ASSERT_TRUE(writePNG(Bitmap(2, 2, blue), path.string()));
    const std::string old = base::testing::readFile(path);
    // Noise does not compress: the new picture is far larger than the limit.
    std::vector<std::uint32_t> pixels(64 * 64);
    std::mt19937 random(7);
    for (auto& pixel : pixels) {
        pixel = 0xFF000000u | (random() & 0xFFFFFFu);
    }
    const Bitmap noise = Bitmap::fromPixels(64, 64, std::move(pixels));
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{1024, 1024};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        ::_exit(writePNG(noise, path.string()) ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1) << "the write failed";
    EXPECT_EQ(base::testing::readFile(path), old);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()),
                            std::filesystem::directory_iterator()),
              1)
        << "no temporary file is left";
}

// A tab view's bar in a picture: each tab written with its label, the selected one filled
// differently from the others, in the light and the dark appearance, with a ring round the selected
// tab while the tabs hold the focus.
TEST_F(WindowRendererTest, TheTabsAreDrawnWithTheirLabelsAndTheSelectedOneMarked) {
    auto window = std::make_shared<ui::Window>(Rect(0, 0, 360, 200), ui::style::titled);
    auto tabs = std::make_shared<ui::TabView>(Rect(10, 10, 340, 150));
    window->contentView()->addSubview(tabs);
    for (const char* label : {"One", "Two", "Three"}) {
        auto item = std::make_shared<ui::TabViewItem>(label);
        item->setLabel(label);
        item->setView(std::make_shared<ui::View>());
        tabs->addTabViewItem(item);
    }
    tabs->selectTabViewItemAt(1);
    // A tab's rectangle in the picture, whose rows run from the top.
    auto inPicture = [&](std::size_t index) {
        Rect inWindow = tabs->convertRectToWindow(tabs->tabRect(index));
        return Rect(inWindow.minX(), window->frame().height() - inWindow.maxY(), inWindow.width(),
                    inWindow.height());
    };
    auto fillOf = [&](const Bitmap& picture, std::size_t index) {
        Rect tab = inPicture(index);
        return picture.pixel(static_cast<int>(tab.minX()) + 4, static_cast<int>(tab.midY()));
    };
    for (auto appearance : {ui::Appearance::vibrantLight(), ui::Appearance::vibrantDark()}) {
        SCOPED_TRACE(appearance.name());
        window->setAppearance(appearance);
        window->makeFirstResponder(nullptr);
        auto rendered = renderWindow(*window, RenderOptions{1.0});
        ASSERT_TRUE(rendered);
        for (std::size_t i = 0; i < 3; ++i) {
            Rect tab = inPicture(i);
            std::set<std::uint32_t> colours;
            for (int y = static_cast<int>(tab.minY()) + 4; y < static_cast<int>(tab.maxY()) - 4; ++y) {
                for (int x = static_cast<int>(tab.minX()) + 8; x < static_cast<int>(tab.maxX()) - 8; ++x) {
                    colours.insert(rendered->pixel(x, y));
                }
            }
            EXPECT_GT(colours.size(), 4u) << "tab " << i << " has its label";
        }
        EXPECT_NE(fillOf(*rendered, 1), fillOf(*rendered, 0));
        EXPECT_EQ(fillOf(*rendered, 0), fillOf(*rendered, 2));

        // Focused: a ring just outside the selected tab, above its top edge.
        Rect selected = inPicture(1);
        Point above(selected.midX(), selected.minY() + 0.5);
        auto before = rendered->pixel(static_cast<int>(above.x), static_cast<int>(above.y));
        ASSERT_TRUE(window->makeFirstResponder(tabs));
        auto focused = renderWindow(*window, RenderOptions{1.0});
        ASSERT_TRUE(focused);
        EXPECT_NE(focused->pixel(static_cast<int>(above.x), static_cast<int>(above.y)), before);
    }
}

// Relative luminance of a pixel (0xAARRGGBB), as the contrast of text on its background is measured.
double luminanceOfPixel(std::uint32_t pixel) {
    auto linear = [](std::uint32_t channel) {
        const double value = channel / 255.0;
        return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(pixel >> 16 & 0xFF) + 0.7152 * linear(pixel >> 8 & 0xFF) +
           0.0722 * linear(pixel & 0xFF);
}

// In a rectangle of a picture holding one text: the contrast ratio (1 to 21) between the colour most
// of it has, what is behind the text, and the pixel that stands out most from it, the text's ink.
double textContrastIn(const Bitmap& picture, Rect rect) {
    std::map<std::uint32_t, int> counts;
    for (int y = static_cast<int>(rect.minY()); y < static_cast<int>(rect.maxY()); ++y) {
        for (int x = static_cast<int>(rect.minX()); x < static_cast<int>(rect.maxX()); ++x) {
            ++counts[picture.pixel(x, y)];
        }
    }
    if (counts.empty()) {
        return 1;
    }
    auto behind = std::max_element(counts.begin(), counts.end(),
                                   [](const auto& a, const auto& b) { return a.second < b.second; });
    const double back = luminanceOfPixel(behind->first);
    double ink = back;
    for (const auto& [pixel, count] : counts) {
        const double l = luminanceOfPixel(pixel);
        if (std::abs(l - back) > std::abs(ink - back)) {
            ink = l;
        }
    }
    return (std::max(ink, back) + 0.05) / (std::min(ink, back) + 0.05);
}

// A window of the kit's default background with a label, a push button, a checkbox and a pop-up,
// as the preferences have them: in either appearance every text stands out from what is behind it
// as readable text must (a contrast of at least 4.5), and a dark window has a dark background.
TEST_F(WindowRendererTest, EveryTextIsReadableOnWhatIsBehindItInEitherAppearance) {
    auto window = std::make_shared<ui::Window>(Rect(0, 0, 320, 220), ui::style::titled);
    auto content = window->contentView();
    auto label = ui::TextField::label("Cycle backwards:", Rect(20, 150, 200, 20));
    auto button = ui::Button::pushButton("Give Feedback", Rect(20, 100, 160, 32));
    auto checkbox = ui::Button::checkbox("Start at login", Rect(20, 66, 200, 20));
    auto popUp = std::make_shared<ui::PopUpButton>(Rect(20, 20, 200, 28));
    popUp->addItem("Relative to the screen");
    popUp->selectItem(0);
    for (const auto& view : std::vector<std::shared_ptr<ui::View>>{label, button, checkbox, popUp}) {
        content->addSubview(view);
    }
    // Where each text is in the picture (rows from the top): clear of bezels' rounded edges, a
    // checkbox's box and a pop-up's arrows.
    auto inPicture = [&](ui::View& view, double left, double top, double right, double bottom) {
        Rect inWindow = view.convertRectToWindow(view.bounds());
        return Rect(inWindow.minX() + left, window->frame().height() - inWindow.maxY() + top,
                    inWindow.width() - left - right, inWindow.height() - top - bottom);
    };
    const struct {
        const char* what;
        Rect rect;
    } texts[] = {
        {"the label", inPicture(*label, 0, 0, 0, 0)},
        {"the button's title", inPicture(*button, 8, 6, 8, 6)},
        {"the checkbox's title", inPicture(*checkbox, 20, 0, 0, 0)},
        {"the pop-up's title", inPicture(*popUp, 8, 6, 24, 6)},
    };
    for (auto appearance : {ui::Appearance::vibrantLight(), ui::Appearance::vibrantDark()}) {
        SCOPED_TRACE(appearance.name());
        window->setAppearance(appearance);
        auto rendered = renderWindow(*window, RenderOptions{1.0});
        ASSERT_TRUE(rendered);
        for (const auto& text : texts) {
            EXPECT_GE(textContrastIn(*rendered, text.rect), 4.5) << text.what << " is hard to read";
        }
        const double background = luminanceOfPixel(rendered->pixel(300, 200));
        if (appearance.isDark()) {
            EXPECT_LT(background, 0.05) << "a dark window's background is dark";
        } else {
            EXPECT_EQ(rendered->pixel(300, 200), 0xFFEEEEEEu) << "the standard light grey";
        }
    }
}

}  // namespace
}  // namespace platform::render
