#include "Platform/Render/PNG.h"

#include <cairo.h>

#include <optional>

#include "Platform/Foundation/AtomicFile.h"
#include "Platform/Render/CairoImage.h"
#include "Platform/UI/Images/ImageDecoders.h"
#include "Support/Base/FileTarget.h"

namespace platform::render {

namespace {

cairo_status_t appendPngBytes(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

}  // namespace

bool writePNG(const Bitmap& image, const std::string& path, std::string* error) {
    auto fail = [&](const std::string& reason) {
        if (error) {
            *error = "cannot write " + path + ": " + reason;
        }
        return false;
    };
    std::string reason;
    cairo_surface_t* surface = surfaceFromBitmap(image, &reason);
    if (!surface) {
        return fail(reason);
    }
    // Encoded in memory first, then written as settings are: a new file beside the old one,
    // renamed over it, so a failure (a full disk) leaves the old picture as it was.
    std::string bytes;
    cairo_status_t status = cairo_surface_write_to_png_stream(surface, appendPngBytes, &bytes);
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS) {
        return fail(cairo_status_to_string(status));
    }
    // Only a regular file is replaced: a planted link, a FIFO or a folder under the name is refused.
    if (auto problem = base::inspectFileTarget(path).problem) {
        return fail(*problem);
    }
    if (auto failure = writeFileAtomically(path, bytes, 0644)) {
        return fail(*failure);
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
