#pragma once

namespace velmar {

// Finds the metadata items of installed applications; installed applications are never listed here.
class GetsMetadataItems {
public:
    virtual ~GetsMetadataItems() = default;
};

}  // namespace velmar
