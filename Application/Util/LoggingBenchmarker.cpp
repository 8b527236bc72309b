/*
 * Turns a start time into the elapsed-seconds text that ends a benchmark line. The formatter lets
 * the standard library find the shortest round-trip digits in scientific form, then splits them
 * into sign, digits and exponent and places the decimal point itself, so no digit is rounded a
 * second time.
 */
#include "Application/Util/LoggingBenchmarker.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace velmar {

std::string LoggingBenchmarker::elapsedText(dispatch::TimePoint start) {
    return defaultDecimalText(dispatch::toSeconds(dispatch::now() - start));
}

std::string defaultDecimalText(double value) {
    // NaN and the infinities leave first, because the steps below rely on finding an 'e' in the
    // text.
    if (std::isnan(value)) {
        return "nan";
    }
    if (std::isinf(value)) {
        return value < 0 ? "-inf" : "inf";
    }
    if (value == 0) {
        return std::signbit(value) ? "-0.0" : "0.0";
    }
    // The shortest round-trip digits, in scientific form: d[.ddd]e±XX.
    char buffer[64];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::scientific);
    std::string scientific(buffer, end);
    std::string sign;
    if (scientific.front() == '-') {
        sign = "-";
        scientific.erase(0, 1);
    }
    auto e = scientific.find('e');
    std::string mantissa = scientific.substr(0, e);
    int exponent = std::atoi(scientific.c_str() + e + 1);
    std::string digits;
    for (char c : mantissa) {
        if (c != '.') {
            digits.push_back(c);
        }
    }
    double magnitude = std::fabs(value);
    if (magnitude < 1e-4 || magnitude >= 1e16) {
        char exponentText[16];
        std::snprintf(exponentText, sizeof(exponentText), "e%c%02d", exponent < 0 ? '-' : '+',
                      std::abs(exponent));
        return sign + mantissa + exponentText;
    }
    std::string text;
    if (exponent < 0) {
        // 0.00412 arrives as 4.12e-03: exponent -3 puts two zeros in front of the digits 412.
        text = "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    } else {
        auto whole = static_cast<std::size_t>(exponent) + 1;
        // Digits that end before the point are padded: 1e+02 has one digit and whole is 3, giving
        // 100.0. 1.25e+01 is cut after two digits, giving 12.5.
        if (digits.size() <= whole) {
            text = digits + std::string(whole - digits.size(), '0') + ".0";
        } else {
            text = digits.substr(0, whole) + "." + digits.substr(whole);
        }
    }
    return sign + text;
}

}  // namespace velmar
