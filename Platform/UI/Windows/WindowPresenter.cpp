/*
 * Holds the one presenter of the process in a function-local static behind a mutex and forwards
 * notices to it, doing nothing when none is installed.
 */
#include "Platform/UI/Windows/WindowPresenter.h"

#include <mutex>

namespace platform::ui {

namespace {

std::mutex presenterMutex;
std::shared_ptr<WindowPresenter>& installedPresenter() {
    static std::shared_ptr<WindowPresenter> presenter;
    return presenter;
}

}  // namespace

void setWindowPresenter(std::shared_ptr<WindowPresenter> presenter) {
    std::lock_guard lock(presenterMutex);
    installedPresenter() = std::move(presenter);
}

std::shared_ptr<WindowPresenter> windowPresenter() {
    std::lock_guard lock(presenterMutex);
    return installedPresenter();
}

void windowsDidChange() {
    // The copied shared pointer keeps the presenter alive during the call, and the lock is already
    // released, so the presenter may itself call these functions.
    if (auto presenter = windowPresenter()) {
        presenter->windowsDidChange();
    }
}

void prepareDrawing(const std::shared_ptr<Window>& window) {
    if (auto presenter = windowPresenter()) {
        presenter->prepareDrawing(window);
    }
}

}  // namespace platform::ui
