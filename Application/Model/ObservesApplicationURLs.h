#pragma once

namespace velmar {

// A source of the locations of installed applications. Nothing asks it for anything yet.
class ObservesApplicationURLs {
public:
    virtual ~ObservesApplicationURLs() = default;
};

}  // namespace velmar
