/*
 * Keeps a list of decoders by extension behind a mutex and reads image files through it.
 * readImageFile picks the decoder from the path, loads the whole file up to the size limit and
 * passes the bytes on; the lock is held only for the lookup, not while decoding. The built-in
 * decoder walks a text header with HeaderReader and then packs the samples that follow into ARGB
 * words. encodePAM writes the same layout that this decoder reads.
 */
#include "Platform/UI/Images/ImageDecoders.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <mutex>
#include <vector>

#include "Platform/Foundation/AtomicFile.h"

namespace platform::ui {

namespace {

struct Registry {
    std::mutex mutex;
    std::vector<std::pair<std::string, ImageDecoder>> decoders;
};

std::optional<platform::Bitmap> decodeNetpbm(const std::string& bytes);

// Built on first use, which C++ makes safe across threads, and never deleted, so it stays usable
// while other statics are destroyed. Both built-in extensions share one decoder, which goes by the
// magic at the start of the bytes, not by the file name.
Registry& registry() {
    static Registry* instance = [] {
        auto* registry = new Registry();
        registry->decoders.emplace_back("pam", decodeNetpbm);
        registry->decoders.emplace_back("ppm", decodeNetpbm);
        return registry;
    }();
    return *instance;
}

std::string lower(std::string_view text) {
    std::string out(text);
    // The unsigned char parameter matters: std::tolower is undefined for negative values, which a
    // plain char above 127 can be.
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// Header tokens of a netpbm file; comments run from '#' to the end of the line.
class HeaderReader {
public:
    explicit HeaderReader(const std::string& bytes) : bytes_(bytes) {}
    // Stops on the white space after the token without consuming it; dataStart() relies on that.
    // Returns an empty string at the end of the input.
    std::string token() {
        skip();
        std::string token;
        while (pos_ < bytes_.size() && !std::isspace(static_cast<unsigned char>(bytes_[pos_]))) {
            token += bytes_[pos_++];
        }
        return token;
    }
    // Leaves the newline unread; the next token() skips it.
    std::string restOfLine() {
        while (pos_ < bytes_.size() && (bytes_[pos_] == ' ' || bytes_[pos_] == '\t')) {
            ++pos_;
        }
        std::string line;
        while (pos_ < bytes_.size() && bytes_[pos_] != '\n') {
            line += bytes_[pos_++];
        }
        return line;
    }
    // Skips the single white-space character after the last header token.
    std::size_t dataStart() { return pos_ + 1; }

private:
    void skip() {
        for (;;) {
            while (pos_ < bytes_.size() && std::isspace(static_cast<unsigned char>(bytes_[pos_]))) {
                ++pos_;
            }
            if (pos_ < bytes_.size() && bytes_[pos_] == '#') {
                while (pos_ < bytes_.size() && bytes_[pos_] != '\n') {
                    ++pos_;
                }
                // Another comment or more white space may follow, so both checks run again.
                continue;
            }
            return;
        }
    }
    const std::string& bytes_;
    std::size_t pos_ = 0;
};

std::optional<platform::Bitmap> decodeNetpbm(const std::string& bytes) {
    HeaderReader header(bytes);
    std::string magic = header.token();
    int width = 0, height = 0, channels = 0, maxValue = 0;
    // std::stoi throws std::invalid_argument for an empty or non-numeric token and
    // std::out_of_range for a number too large. Both derive from std::logic_error, so one handler
    // covers a cut-off or malformed header.
    try {
        if (magic == "P6") {
            width = std::stoi(header.token());
            height = std::stoi(header.token());
            maxValue = std::stoi(header.token());
            channels = 3;
        } else if (magic == "P7") {
            std::string tupleType;
            for (;;) {
                std::string key = header.token();
                // The input ended before ENDHDR.
                if (key.empty()) {
                    return std::nullopt;
                }
                if (key == "ENDHDR") {
                    break;
                }
                if (key == "WIDTH") {
                    width = std::stoi(header.token());
                } else if (key == "HEIGHT") {
                    height = std::stoi(header.token());
                } else if (key == "DEPTH") {
                    channels = std::stoi(header.token());
                } else if (key == "MAXVAL") {
                    maxValue = std::stoi(header.token());
                } else if (key == "TUPLTYPE") {
                    tupleType = header.restOfLine();
                } else {
                    // Drops the value of an unknown key, which would otherwise be taken for the
                    // next key.
                    header.restOfLine();
                }
            }
            // Three samples are RGB, four add alpha. A header without DEPTH leaves channels at 0
            // and is refused here.
            if (channels != 3 && channels != 4) {
                return std::nullopt;
            }
        } else {
            return std::nullopt;
        }
    } catch (const std::logic_error&) {
        return std::nullopt;
    }
    // Width and height left out of a P7 header are still 0 and fail here. A maximum of 255 means
    // one byte per sample, which the packing below depends on.
    if (width <= 0 || height <= 0 || maxValue != 255) {
        return std::nullopt;
    }
    std::size_t start = header.dataStart();
    std::size_t needed = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) *
                         static_cast<std::size_t>(channels);
    // Compared before the pixels are allocated, so a short file with a large claimed size is
    // refused first. A 2 × 1 image with four channels needs 8 bytes after the header; extra bytes
    // are ignored.
    if (bytes.size() < start + needed) {
        return std::nullopt;
    }
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data() + start);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        const unsigned char* p = data + i * static_cast<std::size_t>(channels);
        std::uint32_t alpha = channels == 4 ? p[3] : 255;
        // Samples are stored as R, G, B, A and packed as ARGB: hex bytes 10 20 30 FF become
        // 0xFF102030.
        pixels[i] = (alpha << 24) | (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
    }
    return platform::Bitmap::fromPixels(width, height, std::move(pixels));
}

}  // namespace

// Replacing a decoder keeps its place in the list. A new extension goes to the front, so images
// looked up by name try it first: adding "png" to the initial list gives png, pam, ppm.
void registerImageDecoder(std::string extension, ImageDecoder decoder) {
    auto& reg = registry();
    std::lock_guard lock(reg.mutex);
    extension = lower(extension);
    for (auto& [name, existing] : reg.decoders) {
        if (name == extension) {
            existing = std::move(decoder);
            return;
        }
    }
    reg.decoders.emplace(reg.decoders.begin(), std::move(extension), std::move(decoder));
}

bool hasImageDecoder(std::string_view extension) {
    auto& reg = registry();
    std::lock_guard lock(reg.mutex);
    std::string key = lower(extension);
    return std::any_of(reg.decoders.begin(), reg.decoders.end(),
                       [&](const auto& entry) { return entry.first == key; });
}

// Returns a copy, so callers can loop over it without holding the lock.
std::vector<std::string> imageExtensions() {
    auto& reg = registry();
    std::lock_guard lock(reg.mutex);
    std::vector<std::string> names;
    for (const auto& entry : reg.decoders) {
        names.push_back(entry.first);
    }
    return names;
}

std::optional<platform::Bitmap> readImageFile(const std::string& path, std::string* error) {
    // Lets each refusal return in one statement; `error` may be null and is left untouched on
    // success.
    auto fail = [&](std::string reason) -> std::optional<platform::Bitmap> {
        if (error) {
            *error = std::move(reason);
        }
        return std::nullopt;
    };
    auto dot = path.rfind('.');
    auto slash = path.rfind('/');
    // A dot before the last slash belongs to a folder, so "/a.b/picture" has no extension.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
        return fail("no extension path=" + path);
    }
    std::string extension = lower(path.substr(dot + 1));
    ImageDecoder decoder;
    {
        auto& reg = registry();
        std::lock_guard lock(reg.mutex);
        for (const auto& [name, candidate] : reg.decoders) {
            if (name == extension) {
                // Copied so that it can run after the lock is released, even if another thread
                // replaces the entry meanwhile.
                decoder = candidate;
            }
        }
    }
    // Checked before the file is opened, so unknown extensions cost no read.
    if (!decoder) {
        return fail("no reader for the extension path=" + path);
    }
    auto file = platform::readWholeFile(path, maximumImageFileSize);
    switch (file.status) {
        case platform::FileReadResult::Status::missing:
            return fail("missing path=" + path);
        case platform::FileReadResult::Status::failed:
            // Passes on the file reader's own reason.
            return fail(std::move(file.error));
        case platform::FileReadResult::Status::ok:
            break;
    }
    auto image = decoder(file.contents);
    if (!image) {
        return fail("not a valid image path=" + path);
    }
    return image;
}

std::string encodePAM(const platform::Bitmap& image) {
    std::string out = "P7\nWIDTH " + std::to_string(image.pixelsWide()) + "\nHEIGHT " +
                      std::to_string(image.pixelsHigh()) +
                      "\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n";
    for (int y = 0; y < image.pixelsHigh(); ++y) {
        for (int x = 0; x < image.pixelsWide(); ++x) {
            std::uint32_t argb = image.pixel(x, y);
            // Alpha moves from the top byte to the end: 0x800000FF is written as hex 00 00 FF 80.
            out += static_cast<char>((argb >> 16) & 0xFF);
            out += static_cast<char>((argb >> 8) & 0xFF);
            out += static_cast<char>(argb & 0xFF);
            out += static_cast<char>((argb >> 24) & 0xFF);
        }
    }
    return out;
}

// Replaces an existing file. If the file cannot be opened, the stream is already in a failed
// state, the write does nothing and the result is false.
bool writePAMFile(const platform::Bitmap& image, const std::string& path) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << encodePAM(image);
    return static_cast<bool>(file);
}

}  // namespace platform::ui
