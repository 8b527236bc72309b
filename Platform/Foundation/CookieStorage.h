#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The platform's cookie storage shared by the applications of one group container: a small store of
// cookies, each with a domain, a name, a path and a value. The storage of an identifier is one
// object for the whole process. Safe from any thread.
namespace platform {

struct Cookie {
    std::string domain;
    std::string name;
    std::string path;
    std::string value;

    bool operator==(const Cookie&) const = default;
};

class CookieStorage {
public:
    static std::shared_ptr<CookieStorage> sharedCookieStorageForGroupContainerIdentifier(
        std::string_view identifier);

    // The cookies in the order they were first set; nothing while the storage has no cookie list
    // (no cookie was ever set in it).
    std::optional<std::vector<Cookie>> cookies() const;

    // Adds a cookie, or replaces the value of the one with the same domain, name and path (compared
    // exactly), which keeps its place.
    void setCookie(Cookie cookie);
    // Removes the cookie with the same domain, name and path, if there is one.
    void deleteCookie(const Cookie& cookie);

    // Forgets the storages of every group container.
    static void resetAllForTesting();

    CookieStorage() = default;
    CookieStorage(const CookieStorage&) = delete;
    CookieStorage& operator=(const CookieStorage&) = delete;

private:
    mutable std::mutex mutex_;
    std::optional<std::vector<Cookie>> cookies_;
};

}  // namespace platform
