#pragma once

#include <memory>

#include "Application/Model/LatestWindowRetriever.h"
#include "Application/Model/LatestWindowRetrieverFactory.h"
#include "Application/Model/WindowDataStore.h"

namespace velmar {

// Reads one window's record from the window store, which it never keeps alive. Blocks until the
// store's queue lets it read: never call it from a block running on that queue.
class WindowDataStoreLatestWindowRetriever final : public LatestWindowRetriever {
public:
    class Factory final : public LatestWindowRetrieverFactory {
    public:
        explicit Factory(std::shared_ptr<WindowDataStore> windowDataStore)
            : windowDataStore_(std::move(windowDataStore)) {}

        std::shared_ptr<LatestWindowRetriever> create(Pid pid, WindowID windowID) override {
            return std::make_shared<WindowDataStoreLatestWindowRetriever>(windowDataStore_, pid, windowID);
        }

    private:
        std::shared_ptr<WindowDataStore> windowDataStore_;
    };

    WindowDataStoreLatestWindowRetriever(std::weak_ptr<WindowDataStore> windowDataStore,
                                         Pid pid,
                                         WindowID windowID)
        : windowDataStore_(std::move(windowDataStore)), pid_(pid), windowID_(windowID) {}

    std::optional<Window> getLatestWindow() override {
        auto store = windowDataStore_.lock();
        if (!store) {
            return std::nullopt;
        }
        return store->latestWindow(pid_, windowID_);
    }

    Pid pid() const { return pid_; }
    WindowID windowID() const { return windowID_; }

private:
    const std::weak_ptr<WindowDataStore> windowDataStore_;
    const Pid pid_;
    const WindowID windowID_;
};

}  // namespace velmar
