#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Application/Search/EditDistanceMatrix.h"
#include "Application/Search/SearchableAttribute.h"
#include "Application/Switcher/MixedList/Searchable.h"

namespace velmar {

// One edit-distance matrix per item and attribute key, all for the same folded query. Never changed
// once made; the searcher keeps the set of the query it handled last and makes the next one from it.
//
// The items' attribute maps are read once, when the fresh set is made, and kept in the set's layout,
// which every set made from it shares: extending and trimming fold nothing again. The matrices'
// rows are stored side by side, one row block per query row for all matrices, and sets share those
// blocks: extending adds blocks, trimming drops them, and no row is ever copied.
class EditDistanceMatrixSet {
public:
    using SearchableRef = std::shared_ptr<const Searchable>;

    // Where each matrix lies in a row block, and the items with the attributes read from them.
    struct Layout {
        struct Matrix {
            std::size_t offset = 0;                   // of its column 0 in every row block
            std::size_t columns = 0;                  // text length + 1
            const CharacterSequence* text = nullptr;  // the attribute's folded text
        };
        struct Item {
            SearchableRef searchable;
            // The item's attribute map as read once, in key order.
            std::vector<std::pair<std::string, SearchableAttribute>> attributes;
            std::size_t firstMatrix = 0;  // the matrix of attributes[k] is matrices[firstMatrix + k]
            // The item's weight and bonus, read with its attributes (an item is an immutable value).
            double weight = 1;
            double bonus = 0;
        };

        Layout() = default;
        // The matrices point into the items: a layout stays where it was made.
        Layout(const Layout&) = delete;
        Layout& operator=(const Layout&) = delete;

        std::vector<Item> items;
        std::vector<Matrix> matrices;
        std::size_t cellCount = 0;  // columns of one row block
        // A bit for every column of a row block that has a text character.
        std::vector<rowBits::Word> textColumns;
        // Where each character occurs in the texts: the columns of a row block, ascending, whose
        // text character it is. A row marks its query character's matches from them instead of
        // comparing every column. A character below `denseCharacters` (what most titles are made
        // of) has its columns at occurrenceColumns[denseStarts[c], denseStarts[c + 1]); any other
        // at the range that `sparseRanges` holds for it.
        static constexpr CharacterID denseCharacters = 0x800;
        std::vector<std::uint32_t> occurrenceColumns;
        std::vector<std::uint32_t> denseStarts;
        std::unordered_map<CharacterID, std::pair<std::uint32_t, std::uint32_t>> sparseRanges;

        std::span<const std::uint32_t> occurrences(CharacterID character) const {
            std::span<const std::uint32_t> columns(occurrenceColumns);
            if (character < denseCharacters) {
                return columns.subspan(denseStarts[character],
                                       denseStarts[character + 1] - denseStarts[character]);
            }
            auto found = sparseRanges.find(character);
            if (found == sparseRanges.end()) {
                return {};
            }
            return columns.subspan(found->second.first, found->second.second - found->second.first);
        }
    };

    // The fresh set for these items: each item's attribute map is read once and every matrix holds
    // the first row only. The set of the empty query.
    explicit EditDistanceMatrixSet(const std::vector<SearchableRef>& searchables);
    // A set around a layout and its rows, one block per row (the extending and trimming operations
    // make sets this way).
    EditDistanceMatrixSet(std::shared_ptr<const Layout> layout, std::vector<RowBlockRef> rows);

    std::size_t count() const { return layout_->items.size(); }
    const SearchableRef& item(std::size_t index) const { return layout_->items[index].searchable; }
    // Rows of every matrix: 1 + the length of the folded query the set was made for.
    std::size_t rowCount() const { return rows_.size(); }

    EditDistanceMatrixView view(std::size_t matrixIndex) const;
    // The matrix of the item under the key; a key the item has no attribute for stops the program.
    EditDistanceMatrix matrix(std::size_t index, const std::string& key) const;
    // Every item with its matrices by key, in item order.
    std::vector<std::pair<SearchableRef, std::map<std::string, EditDistanceMatrix>>> data() const;

    const std::shared_ptr<const Layout>& layout() const { return layout_; }
    const std::vector<RowBlockRef>& rows() const { return rows_; }

    // Bytes held by the row blocks of this set (shared blocks counted in every set that holds them).
    std::size_t matrixByteCount() const;

private:
    std::shared_ptr<const Layout> layout_;
    std::vector<RowBlockRef> rows_;
};

}  // namespace velmar
