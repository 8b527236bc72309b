#pragma once

#include <ostream>
#include <string>

namespace velmar {

// The switcher's size: full screen, or fractions of the full-screen width and height.
class SizeMode {
public:
    static SizeMode relative(double widthScale, double heightScale) {
        return SizeMode(false, widthScale, heightScale);
    }
    static SizeMode fullscreen() { return SizeMode(true, 0, 0); }

    bool isFullscreen() const { return fullscreen_; }
    bool isRelative() const { return !fullscreen_; }
    // The scales of a relative mode; 0 for full screen.
    double widthScale() const { return widthScale_; }
    double heightScale() const { return heightScale_; }

    // Both full screen, or both relative with both scales equal as floating-point numbers.
    bool operator==(const SizeMode& other) const {
        return fullscreen_ == other.fullscreen_ &&
               (fullscreen_ || (widthScale_ == other.widthScale_ && heightScale_ == other.heightScale_));
    }

    // The stored form: one JSON object with "caseName" ("relative" or "fullscreen") and, for a
    // relative mode, "widthScale" and "heightScale". A relative mode with a scale that is no finite
    // number is written as full screen, so the stored text never reads back as a relative mode it
    // is not.
    std::string json() const;
    // Reads the stored form; anything that is not a relative mode with both scales as numbers reads
    // as full screen.
    static SizeMode fromJSON(const std::string& text);

private:
    SizeMode(bool fullscreen, double widthScale, double heightScale)
        : fullscreen_(fullscreen), widthScale_(widthScale), heightScale_(heightScale) {}

    bool fullscreen_;
    double widthScale_;
    double heightScale_;
};

std::ostream& operator<<(std::ostream& out, const SizeMode& mode);

}  // namespace velmar
