#pragma once

// Internal to the headless desktop's file formats (scenes and input scripts): reads the JSON
// forms of displays, applications and windows, naming the field at fault in every error.
// Only .cpp files include this header; the JSON library stays private to the platform.

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "Platform/Headless/DesktopDescriptions.h"

namespace platform::headless {

// A mistake in a file, with where it is ("desktop.json: applications[1].windows[0].frame: ...").
class FormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Beyond these a file describes no desktop a person has; the numbers would only overflow later.
inline constexpr int maximumImageSide = 65535;
inline constexpr int maximumScale = 16;
// Points and frames lie within this many points of the origin (sizes are at most as large).
inline constexpr int maximumCoordinate = 1000000;

class FieldReader {
public:
    FieldReader(const nlohmann::json& json, std::string path) : json_(json), path_(std::move(path)) {}

    const nlohmann::json& json() const { return json_; }
    const std::string& path() const { return path_; }
    FieldReader field(std::string_view key) const;
    FieldReader element(std::size_t index) const;
    bool has(std::string_view key) const { return json_.is_object() && json_.contains(key); }

    [[noreturn]] void fail(std::string_view message) const;
    // Fails on a key that is not among `known`, to catch misspelt fields.
    void expectObject(std::initializer_list<std::string_view> known) const;

    std::string text() const;
    double number() const;
    bool boolean() const;
    std::int64_t integer() const;
    // Fails on a number above `maximum` instead of narrowing it.
    std::uint64_t unsignedInteger(std::uint64_t maximum = UINT64_MAX) const;
    Point point() const;                  // [x, y]
    Rect rect() const;                    // [x, y, width, height]
    std::uint32_t colour() const;         // "#RRGGBB" or "#AARRGGBB"
    Bitmap image(std::string name) const;  // {"size": [w, h], "color": "#..."}

    template <typename T, typename Read>
    std::optional<T> optional(std::string_view key, Read read) const {
        if (!has(key) || json_.at(std::string(key)).is_null()) {
            return std::nullopt;
        }
        return read(field(key));
    }

    DisplaySpec display() const;
    WindowSpec window() const;
    ApplicationSpec application() const;

private:
    // Fails unless every number of an array of numbers is within `maximumCoordinate`.
    void expectCoordinates() const;

    const nlohmann::json& json_;
    std::string path_;
};

std::string kindOf(const nlohmann::json& json);
// A value or a text as quoted in a message: its start only (a file may hold anything).
std::string excerpt(const nlohmann::json& json);
std::string quotedExcerpt(std::string_view text);

// The JSON of a file's text (or of one line of it, numbered `firstLine`). A syntax error, a number
// out of range or nesting deeper than `platform::maximumJsonNesting` is a FormatError naming the
// source and the line ("desktop.json:12:5: not valid JSON: ...").
nlohmann::json parseDocument(std::string_view text, std::string_view source, std::size_t firstLine = 1);

// The text of a scene or script file: a regular file of at most `platform::maximumReadFileSize`
// bytes (a folder, a FIFO or a device is refused, never waited on). Failures are FormatErrors
// naming the path.
std::string readDocumentFile(const std::filesystem::path& path);
// "desktop.json:12:5: syntax error: ..." from the JSON library's error and the text.
std::string describeSyntaxError(const nlohmann::json::parse_error& error,
                                std::string_view text,
                                std::string_view source,
                                std::size_t firstLine = 1);

}  // namespace platform::headless
