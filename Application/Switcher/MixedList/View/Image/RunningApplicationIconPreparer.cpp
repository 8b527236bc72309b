#include "Application/Switcher/MixedList/View/Image/RunningApplicationIconPreparer.h"

#include <string>

#include "Platform/Workspace/NotificationCenter.h"
#include "Platform/Workspace/RunningApplication.h"
#include "Platform/Workspace/Workspace.h"

namespace velmar {

namespace workspace = platform::workspace;

RunningApplicationIconPreparer::RunningApplicationIconPreparer(std::shared_ptr<NSImageStore> store,
                                                               std::vector<double> pixelSizes)
    : store_(std::move(store)), pixelSizes_(std::move(pixelSizes)) {}

RunningApplicationIconPreparer::~RunningApplicationIconPreparer() {
    for (const auto& observer : observers_) {
        workspace::notificationCenter().removeObserver(observer);
    }
}

void RunningApplicationIconPreparer::start() {
    for (const auto& application : workspace::runningApplications()) {
        if (application.icon()) {
            prepare(*application.icon());
        }
    }
    if (!observers_.empty()) {
        return;
    }
    // The store outlives neither this object nor its observers, which go with it.
    auto handler = [this](const workspace::Notification& notification) {
        if (!notification.userInfo) {
            return;
        }
        auto entry = notification.userInfo->find(std::string(workspace::keys::application));
        if (entry == notification.userInfo->end()) {
            return;
        }
        const auto* application = entry->second.as<workspace::RunningApplication>();
        if (application && application->icon()) {
            prepare(*application->icon());
        }
    };
    for (auto name : {workspace::notifications::didLaunchApplication,
                      workspace::notifications::applicationIconDidChange}) {
        observers_.push_back(
            workspace::notificationCenter().addObserver(std::string(name), std::nullopt, handler));
    }
}

void RunningApplicationIconPreparer::prepare(const platform::Bitmap& icon) const {
    // A kept icon answers at once; a render keeps its image in the store as it ends. The
    // subscription ends by itself with the render.
    for (double pixels : pixelSizes_) {
        store_->image(icon, pixels, pixels).subscribe();
    }
}

}  // namespace velmar
