#pragma once

namespace velmar {

// Whether the application already runs from an Applications folder.
class ChecksIfApplicationInstalled {
public:
    virtual ~ChecksIfApplicationInstalled() = default;
    virtual bool isInstalled() = 0;
};

}  // namespace velmar
