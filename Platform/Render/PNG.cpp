#include "Platform/Render/PNG.h"

#include <cairo.h>

#include <cstring>

#include "Platform/Render/CairoImage.h"
#include "Platform/UI/Images/ImageDecoders.h"

namespace platform::render {

bool writePNG(const Bitmap& image, const std::string& path, std::string* error) {
    std::string reason;
    cairo_surface_t* surface = surfaceFromBitmap(image, &reason);
    if (!surface) {
        if (error) {
            *error = "cannot write " + path + ": " + reason;
        }
        return false;
    }
    cairo_status_t status = cairo_surface_write_to_png(surface, path.c_str());
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS) {
        if (error) {
            *error = std::string("cannot write ") + path + ": " + cairo_status_to_string(status);
        }
        return false;
    }
    return true;
}

namespace {

std::optional<Bitmap> fromSurface(cairo_surface_t* surface) {
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return std::nullopt;
    }
    Bitmap image = bitmapFromSurface(surface);
    cairo_surface_destroy(surface);
    return image;
}

struct Reader {
    const std::string* bytes;
    std::size_t offset = 0;
};

cairo_status_t readChunk(void* closure, unsigned char* data, unsigned int length) {
    auto* reader = static_cast<Reader*>(closure);
    if (reader->offset + length > reader->bytes->size()) {
        return CAIRO_STATUS_READ_ERROR;
    }
    std::memcpy(data, reader->bytes->data() + reader->offset, length);
    reader->offset += length;
    return CAIRO_STATUS_SUCCESS;
}

}  // namespace

std::optional<Bitmap> readPNG(const std::string& path) {
    return fromSurface(cairo_image_surface_create_from_png(path.c_str()));
}

std::optional<Bitmap> decodePNG(const std::string& bytes) {
    Reader reader{&bytes};
    return fromSurface(cairo_image_surface_create_from_png_stream(readChunk, &reader));
}

void registerImageDecoders() {
    ui::registerImageDecoder("png", decodePNG);
}

}  // namespace platform::render
