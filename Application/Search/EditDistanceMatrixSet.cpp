#include "Application/Search/EditDistanceMatrixSet.h"

#include "Application/Search/FoldedTextCache.h"
#include "Support/Base/BrokenInvariant.h"

namespace velmar {
namespace {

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
            std::size_t columns = attribute.normalizedText().size() + 1;
            layout->matrices.push_back({offset, columns, &attribute.normalizedText()});
            offset += columns;
        }
    }
    layout->cellCount = offset;
    const std::size_t words = rowBits::wordCount(offset);
    layout->textIDs.reserve(words * rowBits::wordBits);
    layout->textColumns.assign(words, 0);
    for (const auto& matrix : layout->matrices) {
        layout->textIDs.push_back(0);
        auto ids = matrix.text->ids();
        layout->textIDs.insert(layout->textIDs.end(), ids.begin(), ids.end());
        for (std::size_t column = matrix.offset + 1; column < matrix.offset + matrix.columns; ++column) {
            layout->textColumns[column / rowBits::wordBits] |= rowBits::Word{1} << (column % rowBits::wordBits);
        }
    }
    layout->textIDs.resize(words * rowBits::wordBits, 0);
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
    if (rows_.empty()) {
        base::stopOnBrokenInvariant("EditDistanceMatrixSet(data:): a matrix set needs its first row");
    }
}

EditDistanceMatrixView EditDistanceMatrixSet::view(std::size_t matrixIndex) const {
    const auto& matrix = layout_->matrices[matrixIndex];
    return EditDistanceMatrixView(rows_.data(), rows_.size(), matrix.offset, matrix.columns);
}

EditDistanceMatrix EditDistanceMatrixSet::matrix(std::size_t index, const std::string& key) const {
    const auto& item = layout_->items[index];
    for (std::size_t k = 0; k < item.attributes.size(); ++k) {
        if (item.attributes[k].first == key) {
            std::size_t matrixIndex = item.firstMatrix + k;
            const auto& matrix = layout_->matrices[matrixIndex];
            return EditDistanceMatrix(rows_, matrix.offset, matrix.columns);
        }
    }
    base::stopOnBrokenInvariant("EditDistanceMatrixSet: no matrix under the key " + key);
}

std::vector<std::pair<EditDistanceMatrixSet::SearchableRef, std::map<std::string, EditDistanceMatrix>>>
EditDistanceMatrixSet::data() const {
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
