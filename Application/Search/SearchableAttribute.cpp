#include "Application/Search/SearchableAttribute.h"

#include <algorithm>

#include "Platform/Foundation/TextComparison.h"

namespace velmar {

std::string SearchableAttribute::folding(std::string_view text) {
    using platform::text::CompareOptions;
    bool ascii =
        std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (ascii) {
        // For ASCII the platform's folding only lowers the capitals; doing it here spares the
        // normaliser on the common titles and gives the same text.
        std::string folded(text);
        for (char& c : folded) {
            if (c >= 'A' && c <= 'Z') {
                c = static_cast<char>(c - 'A' + 'a');
            }
        }
        return folded;
    }
    return platform::text::folding(text,
                                   CompareOptions::caseInsensitive | CompareOptions::diacriticInsensitive);
}

}  // namespace velmar

std::size_t std::hash<velmar::SearchableAttribute>::operator()(
    const velmar::SearchableAttribute& attribute) const {
    return platform::text::canonicalHash(attribute.text().string());
}
