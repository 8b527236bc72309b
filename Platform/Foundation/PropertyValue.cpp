#include "Platform/Foundation/PropertyValue.h"

#include <charconv>
#include <cmath>

namespace platform {
namespace {

void appendQuoted(std::string& out, const std::string& text) {
    out += '"';
    for (char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
        }
        out += c;
    }
    out += '"';
}

void appendDescription(std::string& out, const PropertyValue& value) {
    switch (value.kind()) {
        case PropertyValue::Kind::boolean:
            out += *value.asBoolean() ? "true" : "false";
            return;
        case PropertyValue::Kind::integer:
            out += std::to_string(*value.asInteger());
            return;
        case PropertyValue::Kind::real: {
            double d = *value.asReal();
            if (!std::isfinite(d)) {
                out += std::isnan(d) ? "nan" : (d > 0 ? "inf" : "-inf");
                return;
            }
            char buffer[64];
            auto result = std::to_chars(buffer, buffer + sizeof buffer, d);
            out.append(buffer, result.ptr);
            return;
        }
        case PropertyValue::Kind::string:
            appendQuoted(out, *value.asString());
            return;
        case PropertyValue::Kind::array: {
            out += '[';
            bool first = true;
            for (const auto& element : *value.asArray()) {
                if (!first) {
                    out += ',';
                }
                first = false;
                appendDescription(out, element);
            }
            out += ']';
            return;
        }
        case PropertyValue::Kind::dictionary: {
            out += '{';
            bool first = true;
            for (const auto& [key, element] : *value.asDictionary()) {
                if (!first) {
                    out += ',';
                }
                first = false;
                appendQuoted(out, key);
                out += ':';
                appendDescription(out, element);
            }
            out += '}';
            return;
        }
    }
}

}  // namespace

std::optional<double> PropertyValue::numberValue() const {
    if (const auto* integer = asInteger()) {
        return static_cast<double>(*integer);
    }
    if (const auto* real = asReal()) {
        return *real;
    }
    return std::nullopt;
}

std::string PropertyValue::description() const {
    std::string out;
    appendDescription(out, *this);
    return out;
}

std::string_view propertyKindName(PropertyValue::Kind kind) {
    switch (kind) {
        case PropertyValue::Kind::boolean:
            return "boolean";
        case PropertyValue::Kind::integer:
            return "integer";
        case PropertyValue::Kind::real:
            return "real";
        case PropertyValue::Kind::string:
            return "string";
        case PropertyValue::Kind::array:
            return "array";
        case PropertyValue::Kind::dictionary:
            return "dictionary";
    }
    return "unknown";
}

}  // namespace platform
