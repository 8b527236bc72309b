/*
 * Converts a size mode to JSON text and back, answering full screen for whatever cannot be
 * expressed or understood, so bad input raises no error.
 */
#include "Application/Theme/SizeMode.h"

#include <nlohmann/json.hpp>

#include <cmath>

namespace velmar {

std::string SizeMode::json() const {
    nlohmann::json object = nlohmann::json::object();
    // JSON has no NaN or infinity, and dump would print null for them, so relative(NaN, 0.5) is
    // written as {"caseName":"fullscreen"}.
    if (fullscreen_ || !std::isfinite(widthScale_) || !std::isfinite(heightScale_)) {
        object["caseName"] = "fullscreen";
    } else {
        object["caseName"] = "relative";
        object["widthScale"] = widthScale_;
        object["heightScale"] = heightScale_;
    }
    return object.dump();
}

SizeMode SizeMode::fromJSON(const std::string& text) {
    // With exceptions off, malformed text gives a discarded value, which is no object and so takes
    // the first return.
    auto object = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (!object.is_object()) {
        return fullscreen();
    }
    auto caseName = object.find("caseName");
    if (caseName == object.end() || !caseName->is_string() || caseName->get<std::string>() != "relative") {
        return fullscreen();
    }
    auto width = object.find("widthScale");
    auto height = object.find("heightScale");
    if (width == object.end() || height == object.end() || !width->is_number() || !height->is_number()) {
        return fullscreen();
    }
    // Integers pass is_number too, so a stored 1 becomes 1.0.
    return relative(width->get<double>(), height->get<double>());
}

std::ostream& operator<<(std::ostream& out, const SizeMode& mode) {
    if (mode.isFullscreen()) {
        return out << "fullscreen";
    }
    return out << "relative(widthScale: " << mode.widthScale() << ", heightScale: " << mode.heightScale()
               << ")";
}

}  // namespace velmar
