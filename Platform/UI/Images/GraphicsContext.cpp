/*
 * Turns drawing calls into DrawingCommand records appended to the context's list, and keeps one
 * current context per thread. Fills and strokes copy the colour in effect, so a later colour
 * change leaves recorded commands as they were. Images go one step further: drawImage also paints
 * them when the context has a bitmap.
 */
#include "Platform/UI/Images/GraphicsContext.h"

#include "Platform/UI/Images/BitmapContext.h"

namespace platform::ui {

namespace {
thread_local GraphicsContext* currentContext = nullptr;
}

std::string DrawingCommand::description() const {
    switch (kind) {
        case Kind::fillRect:
            return "fillRect " + describe(rect) + " " + color.description();
        case Kind::fillPath:
            return "fillPath " + describe(boundsOfElements(path)) + " " + color.description();
        case Kind::strokePath:
            // std::to_string prints six decimals, so a width of 1.5 reads "1.500000".
            return "strokePath " + describe(boundsOfElements(path)) + " " + color.description() + " width " +
                   std::to_string(lineWidth);
        case Kind::text:
            return "text \"" + text.string() + "\" at " + describe(point);
        case Kind::image:
            return "image " + (image ? image->description() : std::string("none")) + " in " + describe(rect);
    }
    return "command";
}

GraphicsContext* GraphicsContext::current() {
    return currentContext;
}

// The old pointer is saved before the body replaces it, which lets scopes nest. Scopes must end in
// reverse order on the thread that opened them, and the context must outlive its scope.
GraphicsContext::CurrentScope::CurrentScope(GraphicsContext& context) : previous_(currentContext) {
    currentContext = &context;
}

GraphicsContext::CurrentScope::~CurrentScope() {
    currentContext = previous_;
}

void GraphicsContext::fillRect(Rect rect) {
    DrawingCommand command;
    command.kind = DrawingCommand::Kind::fillRect;
    command.rect = rect;
    command.color = fill_;
    commands_.push_back(std::move(command));
}

void GraphicsContext::fill(const BezierPath& path) {
    DrawingCommand command;
    command.kind = DrawingCommand::Kind::fillPath;
    command.path = path.elements();
    command.color = fill_;
    commands_.push_back(std::move(command));
}

void GraphicsContext::stroke(const BezierPath& path) {
    DrawingCommand command;
    command.kind = DrawingCommand::Kind::strokePath;
    command.path = path.elements();
    command.color = stroke_;
    // The width belongs to the path, not to the context, unlike the colour.
    command.lineWidth = path.lineWidth();
    commands_.push_back(std::move(command));
}

void GraphicsContext::drawText(const AttributedString& text, Point point) {
    DrawingCommand command;
    command.kind = DrawingCommand::Kind::text;
    command.text = text;
    command.point = point;
    commands_.push_back(std::move(command));
}

void GraphicsContext::drawImage(const platform::Bitmap& image, Rect rect) {
    DrawingCommand command;
    command.kind = DrawingCommand::Kind::image;
    command.image = image;
    command.rect = rect;
    commands_.push_back(std::move(command));
    // The bitmap is borrowed through a plain pointer, so it must outlive this context.
    if (bitmap_) {
        bitmap_->draw(image, rect);
    }
}

// Does nothing when no context is current on this thread.
void rectFill(Rect rect) {
    if (auto* context = GraphicsContext::current()) {
        context->fillRect(rect);
    }
}

}  // namespace platform::ui
