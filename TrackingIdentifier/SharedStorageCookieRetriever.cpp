/*
 * Turns a walk over the shared cookie storage into an observable whose work runs inside the
 * subscribe call, so each subscription asks the storage for its cookies again.
 */
#include "TrackingIdentifier/SharedStorageCookieRetriever.h"

#include "Platform/Foundation/TextComparison.h"
#include "Platform/Foundation/CookieStorage.h"

namespace parvane {

rx::Observable<std::string> SharedStorageCookieRetriever::getCookieValues(const std::string& domain,
                                                                          const std::string& name,
                                                                          const std::string& path) {
    // The three strings are captured by value because the lambda can run after the caller's
    // references have gone.
    return rx::Observable<std::string>::create(
        [domain, name, path](const rx::Observer<std::string>& observer) {
            const auto storage =
                platform::CookieStorage::sharedCookieStorageForGroupContainerIdentifier("Cookies");
            // A false result skips the loop, so the subscriber gets completion without values.
            if (const auto cookies = storage->cookies()) {
                for (const auto& cookie : *cookies) {
                    // Checked before each cookie, as a subscriber may dispose from within onNext;
                    // the walk then ends without onCompleted.
                    if (observer.isDisposed()) {
                        return rx::Disposable();
                    }
                    if (platform::text::canonicallyEqual(cookie.domain, domain) &&
                        platform::text::canonicallyEqual(cookie.name, name) &&
                        platform::text::canonicallyEqual(cookie.path, path)) {
                        observer.onNext(cookie.value);
                    }
                }
            }
            observer.onCompleted();
            return rx::Disposable();
        });
}

}  // namespace parvane
