/*
 * Lays the texts of all items end to end as the columns of one wide row block, so that a single
 * pass over a block can compute a query row for every text at once. makeLayout does the work that
 * depends on the texts alone: it reads the attributes, gives each text its range of columns and
 * sorts the columns by character. A set joins such a layout, shared and unchanging, with a list of
 * rows. Single matrices are then cut out by offset, either as a view that borrows the set's rows
 * or as a matrix that shares them.
 */
#include "Application/Search/EditDistanceMatrixSet.h"

#include <algorithm>

#include "Application/Search/FoldedTextCache.h"
#include "Support/Base/BrokenInvariant.h"

namespace velmar {
namespace {

// The texts "cab" and "ab" get the offsets 0 and 4 and seven columns in all. Text bits are set at
// 1, 2, 3, 5 and 6, and the occurrences are 2 and 5 for "a", 3 and 6 for "b", and 1 for "c".
std::shared_ptr<const EditDistanceMatrixSet::Layout> makeLayout(
    const std::vector<EditDistanceMatrixSet::SearchableRef>& searchables) {
    auto layout = std::make_shared<EditDistanceMatrixSet::Layout>();
    layout->items.reserve(searchables.size());
    std::size_t matrixCount = 0;
    for (const auto& searchable : searchables) {
        EditDistanceMatrixSet::Layout::Item item;
        item.searchable = searchable;
        for (auto& [key, attribute] : searchable->searchableAttributes()) {
            item.attributes.emplace_back(key, attribute);
        }
        item.weight = searchable->weight();
        item.bonus = searchable->bonus();
        // Taken before the count grows: after an item with two attributes at 0, the next item
        // starts at 2.
        item.firstMatrix = matrixCount;
        matrixCount += item.attributes.size();
        layout->items.push_back(std::move(item));
    }
    // The texts asked for while reading are those of a search: the folded texts that no search
    // asked for lately may go.
    FoldedTextCache::shared().endRound();
    // The items no longer move, so the matrices may point at their texts.
    layout->matrices.reserve(matrixCount);
    std::size_t offset = 0;
    for (const auto& item : layout->items) {
        for (const auto& [key, attribute] : item.attributes) {
            // The extra column is the text's own column 0. Its bit stays clear in textColumns,
            // which stops a carry of the row computation from running into the next text. An empty
            // text takes up this column alone.
            std::size_t columns = attribute.normalizedText().size() + 1;
            layout->matrices.push_back({offset, columns, &attribute.normalizedText()});
            offset += columns;
        }
    }
    layout->cellCount = offset;
    layout->textColumns.assign(rowBits::wordCount(offset), 0);
    // Counted by character first, so that each character's columns are laid out in one range.
    constexpr CharacterID dense = EditDistanceMatrixSet::Layout::denseCharacters;
    std::vector<std::uint32_t> denseCounts(dense, 0);
    std::unordered_map<CharacterID, std::uint32_t> sparseCounts;
    for (const auto& matrix : layout->matrices) {
        for (std::size_t column = matrix.offset + 1; column < matrix.offset + matrix.columns; ++column) {
            layout->textColumns[column / rowBits::wordBits] |= rowBits::Word{1}
                                                               << (column % rowBits::wordBits);
        }
        for (const CharacterID id : matrix.text->ids()) {
            if (id < dense) {
                ++denseCounts[id];
            } else {
                ++sparseCounts[id];
            }
        }
    }
    // One entry more than there are dense characters, because occurrences reads the start of the
    // following character as the end of a range. That last entry is also where the sparse ranges
    // begin.
    layout->denseStarts.resize(dense + 1);
    std::uint32_t start = 0;
    for (CharacterID id = 0; id < dense; ++id) {
        layout->denseStarts[id] = start;
        start += denseCounts[id];
    }
    layout->denseStarts[dense] = start;
    for (const auto& [id, count] : sparseCounts) {
        // The range starts out empty. Its second number serves as the next free place during the
        // filling below and has become the range's end when that is done. The map's order does not
        // matter, as each range is found through its character.
        layout->sparseRanges.emplace(id, std::pair{start, start});
        start += count;
    }
    // Filled in column order: each character's columns come out ascending. The counts become the
    // dense characters' next free places.
    layout->occurrenceColumns.resize(start);
    // The filling advances this copy, because denseStarts has to keep the starts for later
    // lookups.
    std::copy_n(layout->denseStarts.begin(), dense, denseCounts.begin());
    for (const auto& matrix : layout->matrices) {
        auto column = static_cast<std::uint32_t>(matrix.offset);
        for (const CharacterID id : matrix.text->ids()) {
            ++column;
            // The first pass counted every one of these characters, so the lookup finds its range,
            // and the places counted for it are exactly used up.
            std::uint32_t& next = id < dense ? denseCounts[id] : layout->sparseRanges.find(id)->second.second;
            layout->occurrenceColumns[next++] = column;
        }
    }
    return layout;
}

}  // namespace

EditDistanceMatrixSet::EditDistanceMatrixSet(const std::vector<SearchableRef>& searchables)
    : layout_(makeLayout(searchables)) {
    rows_.push_back(EditDistanceRowBlock::firstRow(layout_->cellCount));
}

EditDistanceMatrixSet::EditDistanceMatrixSet(std::shared_ptr<const Layout> layout,
                                             std::vector<RowBlockRef> rows)
    : layout_(std::move(layout)), rows_(std::move(rows)) {
    // Each new row is computed from the one above it, so a set without a first row could not be
    // extended. The check reads the member because the parameter has been moved from.
    if (rows_.empty()) {
        base::stopOnBrokenInvariant("EditDistanceMatrixSet(data:): a matrix set needs its first row");
    }
}

EditDistanceMatrixView EditDistanceMatrixSet::view(std::size_t matrixIndex) const {
    const auto& matrix = layout_->matrices[matrixIndex];
    // The view points into this set's row list and must not be used after the set is gone.
    return EditDistanceMatrixView(rows_.data(), rows_.size(), matrix.offset, matrix.columns);
}

EditDistanceMatrix EditDistanceMatrixSet::matrix(std::size_t index, const std::string& key) const {
    const auto& item = layout_->items[index];
    for (std::size_t k = 0; k < item.attributes.size(); ++k) {
        if (item.attributes[k].first == key) {
            // Attributes and matrices were laid out in the same order, so the attribute's position
            // also leads to its matrix.
            std::size_t matrixIndex = item.firstMatrix + k;
            const auto& matrix = layout_->matrices[matrixIndex];
            // Copies the list of block references, not the rows, so this matrix stays usable
            // without the set.
            return EditDistanceMatrix(rows_, matrix.offset, matrix.columns);
        }
    }
    base::stopOnBrokenInvariant("EditDistanceMatrixSet: no matrix under the key " + key);
}

std::vector<std::pair<EditDistanceMatrixSet::SearchableRef, std::map<std::string, EditDistanceMatrix>>>
EditDistanceMatrixSet::data() const {
    // Every matrix in the result carries its own list of references to all rows, so the cost grows
    // with matrices times rows even though the blocks are shared.
    std::vector<std::pair<SearchableRef, std::map<std::string, EditDistanceMatrix>>> pairs;
    pairs.reserve(count());
    for (std::size_t index = 0; index < count(); ++index) {
        std::map<std::string, EditDistanceMatrix> matrices;
        for (const auto& [key, attribute] : layout_->items[index].attributes) {
            matrices.emplace(key, matrix(index, key));
        }
        pairs.emplace_back(item(index), std::move(matrices));
    }
    return pairs;
}

std::size_t EditDistanceMatrixSet::matrixByteCount() const {
    std::size_t bytes = 0;
    for (const auto& row : rows_) {
        bytes += row->byteCount();
    }
    return bytes;
}

}  // namespace velmar
