#pragma once

#include <memory>

#include "Application/Model/LastFocusWindowDataStore.h"
#include "Application/Model/RecordsWindowFocus.h"

namespace velmar {

// Records a focus as two queued changes of the most-recently-used store: the application first,
// then the window. A change another thread submits in between runs between them.
class RecordsWindowFocusImpl final : public RecordsWindowFocus {
public:
    explicit RecordsWindowFocusImpl(std::shared_ptr<LastFocusWindowDataStore> lastFocusWindowDataStore)
        : lastFocusWindowDataStore_(std::move(lastFocusWindowDataStore)) {}

    void recordFocus(const Window& window) override {
        lastFocusWindowDataStore_->processFocused(window.pid);
        lastFocusWindowDataStore_->windowFocused(window.windowID, window.pid);
    }

private:
    std::shared_ptr<LastFocusWindowDataStore> lastFocusWindowDataStore_;
};

}  // namespace velmar
