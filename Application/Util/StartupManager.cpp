#include "Application/Util/StartupManager.h"

namespace velmar {

using platform::loginitems::SharedFileList;

std::vector<StartupManager::LoginItem> StartupManager::loginItemsSnapshot() const {
    auto list = SharedFileList::create();
    return list ? list->snapshot() : std::vector<LoginItem>{};
}

std::optional<StartupManager::LoginItem> StartupManager::loginItem(
    const std::vector<LoginItem>& items) const {
    for (const auto& item : items) {
        auto url = SharedFileList::resolvedURL(item);
        if (url && *url == applicationURL) {
            return item;
        }
    }
    return std::nullopt;
}

bool StartupManager::insertLoginItem(const std::optional<LoginItem>& after) const {
    auto list = SharedFileList::create();
    if (!list || !list->insertItemURL(applicationURL, after)) {
        log_->error([&] { return "Could not add the login item. url=" + applicationURL.absoluteString(); },
                    "insertLoginItem(after:)");
        return false;
    }
    return true;
}

bool StartupManager::removeLoginItem(const LoginItem& item) const {
    auto list = SharedFileList::create();
    if (!list || !list->removeItem(item)) {
        log_->error([&] { return "Could not remove the login item. url=" + applicationURL.absoluteString(); },
                    "removeLoginItem(_:)");
        return false;
    }
    return true;
}

bool StartupManager::setStartAtLogin(bool enabled) {
    auto list = SharedFileList::create();
    if (!list) {
        log_->error([] { return std::string("Could not open the login items; start at login unchanged."); },
                    "setStartAtLogin(_:)");
        return false;
    }
    auto items = list->snapshot();
    auto existing = loginItem(items);
    if (enabled == existing.has_value()) {
        return true;
    }
    if (enabled) {
        return insertLoginItem(items.empty() ? std::nullopt : std::optional<LoginItem>(items.back()));
    }
    return removeLoginItem(*existing);
}

}  // namespace velmar
