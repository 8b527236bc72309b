/*
 * Prints matrix cells as readable text, the cell's operator using the source's: value 2 from
 * previousRow without a match gives "(2, previousRow)".
 */
#include "Application/Search/MatrixItem.h"

namespace velmar {

std::ostream& operator<<(std::ostream& out, MatrixItemSource source) {
    switch (source) {
        case MatrixItemSource::previousRow:
            return out << "previousRow";
        case MatrixItemSource::previousColumn:
            return out << "previousColumn";
        case MatrixItemSource::previousRowAndColumn:
            return out << "previousRowAndColumn";
    }
    // Reached only by a value outside the three enumerators, for which nothing is printed.
    return out;
}

std::ostream& operator<<(std::ostream& out, const MatrixItem& item) {
    out << "(" << item.value << ", ";
    if (item.source) {
        out << *item.source;
    } else {
        out << "no source";
    }
    return out << (item.isMatch ? ", match)" : ")");
}

}  // namespace velmar
