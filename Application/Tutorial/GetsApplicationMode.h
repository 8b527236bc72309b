#pragma once

namespace velmar {

// The application's mode from the download; carried by the composition, asked by nothing.
class GetsApplicationMode {
public:
    virtual ~GetsApplicationMode() = default;
};

}  // namespace velmar
