/*
 * Keeps one cookie store per group identifier in a process-wide registry and hands it out as a
 * shared pointer, created on first request. The registry's mutex covers the map of stores, a
 * store's own mutex covers its cookie list, and no method holds both. A cookie's identity is its
 * domain, name and path; the value takes no part in it.
 */
#include "Platform/Foundation/CookieStorage.h"

#include <algorithm>
#include <functional>
#include <map>

namespace platform {

namespace {

struct CookieRegistry {
    std::mutex mutex;
    std::map<std::string, std::shared_ptr<CookieStorage>, std::less<>> storages;
};

CookieRegistry& cookieRegistry() {
    static auto* instance = new CookieRegistry();  // never destroyed: storages may be used during exit
    return *instance;
}

bool sameCookie(const Cookie& a, const Cookie& b) {
    return a.domain == b.domain && a.name == b.name && a.path == b.path;
}

}  // namespace

std::shared_ptr<CookieStorage> CookieStorage::sharedCookieStorageForGroupContainerIdentifier(
    std::string_view identifier) {
    auto& shared = cookieRegistry();
    std::lock_guard lock(shared.mutex);
    auto found = shared.storages.find(identifier);
    if (found == shared.storages.end()) {
        found = shared.storages.emplace(std::string(identifier), std::make_shared<CookieStorage>()).first;
    }
    return found->second;
}

std::optional<std::vector<Cookie>> CookieStorage::cookies() const {
    std::lock_guard lock(mutex_);
    return cookies_;
}

void CookieStorage::setCookie(Cookie cookie) {
    std::lock_guard lock(mutex_);
    if (!cookies_) {
        cookies_.emplace();
    }
    const auto existing = std::find_if(cookies_->begin(), cookies_->end(),
                                       [&](const Cookie& stored) { return sameCookie(stored, cookie); });
    if (existing != cookies_->end()) {
        existing->value = std::move(cookie.value);
    } else {
        cookies_->push_back(std::move(cookie));
    }
}

void CookieStorage::deleteCookie(const Cookie& cookie) {
    std::lock_guard lock(mutex_);
    // Deleting the last cookie leaves an empty list in place, so cookies() then gives an empty
    // vector, not nothing.
    if (cookies_) {
        std::erase_if(*cookies_, [&](const Cookie& stored) { return sameCookie(stored, cookie); });
    }
}

void CookieStorage::resetAllForTesting() {
    auto& shared = cookieRegistry();
    std::lock_guard lock(shared.mutex);
    // Callers still holding a storage keep it and its cookies; the next request for that
    // identifier makes a new, separate one.
    shared.storages.clear();
}

}  // namespace platform
