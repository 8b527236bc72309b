#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace velmar::testing {

// Random numbers and texts for the search tests, from a seed: the same seed gives the same texts on
// every machine and run, so a failing case can be found again.
class SeededTexts {
public:
    explicit SeededTexts(std::uint64_t seed) : state_(seed) {}

    // A number below `bound`.
    std::size_t next(std::size_t bound) {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 7;
        state_ ^= state_ << 17;
        return static_cast<std::size_t>(state_ % bound);
    }

    // `length` pieces picked from `pieces` (characters of a string, or strings of a list).
    template <class Pieces>
    std::string text(std::size_t length, const Pieces& pieces) {
        std::string text;
        for (std::size_t i = 0; i < length; ++i) {
            text += pieces[next(pieces.size())];
        }
        return text;
    }

private:
    std::uint64_t state_;
};

}  // namespace velmar::testing
