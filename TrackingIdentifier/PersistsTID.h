#pragma once

#include <optional>

#include "TrackingIdentifier/TIDData.h"

namespace parvane {

// What the preferences say about the installation: an outcome of the first lookup is stored
// (`tidSet`, with the stored values), or no lookup has been stored yet (`tidNotYetSet`).
class PersistsTIDResult {
public:
    enum class Case { tidSet, tidNotYetSet };

    static PersistsTIDResult tidSet(TIDData data) { return PersistsTIDResult(std::move(data)); }
    static PersistsTIDResult tidNotYetSet() { return PersistsTIDResult(std::nullopt); }

    Case resultCase() const { return data_ ? Case::tidSet : Case::tidNotYetSet; }
    // The stored values of `tidSet`; nothing for `tidNotYetSet`.
    const std::optional<TIDData>& data() const { return data_; }

    bool operator==(const PersistsTIDResult&) const = default;

private:
    explicit PersistsTIDResult(std::optional<TIDData> data) : data_(std::move(data)) {}

    std::optional<TIDData> data_;
};

// Keeps the outcome of the installation's lookup.
class PersistsTID {
public:
    virtual ~PersistsTID() = default;

    // Stores the present values and marks the installation as looked up. An absent value writes
    // nothing: it never removes one stored before.
    virtual void persist(const TIDData& tidData) = 0;
    virtual PersistsTIDResult persistedTID() = 0;
};

}  // namespace parvane
