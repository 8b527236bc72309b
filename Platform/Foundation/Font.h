#pragma once

#include <string>

// A font as a family, a point size and a weight. The system font is the family "system"; weights
// run from -1 (thinnest) through 0 (regular) to 1 (heaviest), bold being 0.4, so the bold system
// font of a size is the system font of that size with the bold weight. Fonts compare by all three.
namespace platform {

class Font {
public:
    struct Weight {
        static constexpr double regular = 0.0;
        static constexpr double bold = 0.4;
    };

    static constexpr const char* systemFamily = "system";

    static Font systemFont(double size, double weight = Weight::regular) {
        return Font(systemFamily, size, weight);
    }
    static Font boldSystemFont(double size) { return systemFont(size, Weight::bold); }

    Font(std::string family, double size, double weight = Weight::regular)
        : family_(std::move(family)), size_(size), weight_(weight) {}

    const std::string& family() const { return family_; }
    double pointSize() const { return size_; }
    double weight() const { return weight_; }
    bool isSystemFont() const { return family_ == systemFamily; }
    bool isBold() const { return weight_ >= Weight::bold; }

    bool operator==(const Font&) const = default;

    // "system 12 weight 0.4", for log lines and test messages.
    std::string description() const;

private:
    std::string family_;
    double size_;
    double weight_;
};

}  // namespace platform
