#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Platform/Foundation/AttributedString.h"
#include "Platform/Foundation/Color.h"
#include "Platform/Graphics/Bitmap.h"
#include "Platform/UI/Images/BezierPath.h"
#include "Platform/UI/Images/PathElement.h"

// The graphics context that views draw into. It records what is drawn as commands (fills,
// strokes, texts at points, images), in the drawing view's own coordinates, so that tests can read
// the geometry and the renderer can replay it. Over a bitmap context (BitmapContext.h) images
// drawn also land in the bitmap.
//
//     void ProgressView::draw(ui::Rect) {
//         auto* context = ui::GraphicsContext::current();
//         context->setFillColor(completedColor);
//         context->fillRect({8, 32, 4, 64});
//         auto circle = ui::BezierPath::ovalInRect({2, 88, 16, 16});
//         circle.setLineWidth(1.5);
//         circle.fill();
//         circle.stroke();
//     }
namespace platform::ui {

class BitmapContext;

struct DrawingCommand {
    enum class Kind { fillRect, fillPath, strokePath, text, image };
    Kind kind = Kind::fillRect;
    Rect rect;                             // fillRect; the destination of an image
    std::vector<PathElement> path;         // fillPath, strokePath
    Color color = Color::black();          // the fill or stroke colour in effect
    double lineWidth = 1.0;                // strokePath
    AttributedString text;                 // text
    Point point;                           // text: the origin the text is drawn at
    std::optional<platform::Bitmap> image;  // image

    // "fillRect (8, 32, 4, 64) rgba(...)", for test messages.
    std::string description() const;
};

enum class ImageInterpolation { defaultInterpolation, none, low, medium, high };

class GraphicsContext {
public:
    explicit GraphicsContext(bool flipped = false) : flipped_(flipped) {}
    // A context over a bitmap: images drawn with drawImage are also painted into it.
    GraphicsContext(BitmapContext& bitmap, bool flipped) : flipped_(flipped), bitmap_(&bitmap) {}

    // The context that drawing goes to on this thread, if any.
    static GraphicsContext* current();

    // Makes a context current for as long as it lives (then the previous one again).
    class CurrentScope {
    public:
        explicit CurrentScope(GraphicsContext& context);
        ~CurrentScope();
        CurrentScope(const CurrentScope&) = delete;
        CurrentScope& operator=(const CurrentScope&) = delete;

    private:
        GraphicsContext* previous_;
    };

    bool isFlipped() const { return flipped_; }
    BitmapContext* bitmap() const { return bitmap_; }
    bool shouldAntialias() const { return antialias_; }
    void setShouldAntialias(bool antialias) { antialias_ = antialias; }
    ImageInterpolation imageInterpolation() const { return interpolation_; }
    void setImageInterpolation(ImageInterpolation interpolation) { interpolation_ = interpolation; }

    Color fillColor() const { return fill_; }
    void setFillColor(Color color) { fill_ = color; }
    Color strokeColor() const { return stroke_; }
    void setStrokeColor(Color color) { stroke_ = color; }
    // Sets both, as setting a colour does on the platform.
    void setColor(Color color) {
        fill_ = color;
        stroke_ = color;
    }

    void fillRect(Rect rect);
    void fill(const BezierPath& path);
    void stroke(const BezierPath& path);
    // Draws a text with its origin at a point (the bottom left of its first line in an unflipped
    // context).
    void drawText(const AttributedString& text, Point point);
    void drawImage(const platform::Bitmap& image, Rect rect);

    const std::vector<DrawingCommand>& commands() const { return commands_; }
    void clear() { commands_.clear(); }

private:
    bool flipped_ = false;
    BitmapContext* bitmap_ = nullptr;
    bool antialias_ = true;
    ImageInterpolation interpolation_ = ImageInterpolation::defaultInterpolation;
    Color fill_ = Color::black();
    Color stroke_ = Color::black();
    std::vector<DrawingCommand> commands_;
};

// Fills a rectangle with the current context's fill colour.
void rectFill(Rect rect);

}  // namespace platform::ui
