/*
 * Resolves in two steps, first the active application and then the focused window of its process,
 * and pairs the two results. A miss at either step ends the chain with an empty value instead of
 * an error, so a subscriber has one "nothing to show" case to handle. No result is kept between
 * subscriptions.
 */
#pragma once

#include <memory>

#include "Application/OneShortcut/GetsActiveApplication.h"
#include "Application/OneShortcut/GetsFocusedWindow.h"
#include "Application/OneShortcut/GetsFocusedWindowForPid.h"

namespace velmar {

// The active application and its focused window, read when the single is subscribed.
class ActiveApplicationFocusedWindowRetriever final
    : public GetsFocusedWindow,
      public std::enable_shared_from_this<ActiveApplicationFocusedWindowRetriever> {
public:
    ActiveApplicationFocusedWindowRetriever(std::shared_ptr<GetsActiveApplication> getsActiveApplication,
                                            std::shared_ptr<GetsFocusedWindowForPid> getsFocusedWindowForPid)
        : getsActiveApplication(std::move(getsActiveApplication)),
          getsFocusedWindowForPid(std::move(getsFocusedWindowForPid)) {}

    rx::Single<std::optional<FocusedApplicationWindow>> getFocusedWindow() override {
        using Result = std::optional<FocusedApplicationWindow>;
        // Held weakly so that a single kept by a subscriber does not keep the retriever alive. The
        // object has to be owned by a shared_ptr: without one this pointer is empty and the single
        // yields nothing.
        std::weak_ptr<ActiveApplicationFocusedWindowRetriever> weakSelf = weak_from_this();
        // Deferred, so both lookups run at subscription and on the subscriber's scheduler, not
        // when getFocusedWindow() is called.
        return rx::Single<Result>::deferred([weakSelf]() -> rx::Single<Result> {
            auto self = weakSelf.lock();
            if (!self) {
                return rx::Single<Result>::just(std::nullopt);
            }
            auto application = self->getsActiveApplication->getActiveApplication();
            if (!application) {
                return rx::Single<Result>::just(std::nullopt);
            }
            auto window = self->getsFocusedWindowForPid->getFocusedWindow(application->processIdentifier());
            if (!window) {
                return rx::Single<Result>::just(std::nullopt);
            }
            return rx::Single<Result>::just(FocusedApplicationWindow{*application, *window});
        });
    }

    const std::shared_ptr<GetsActiveApplication> getsActiveApplication;
    const std::shared_ptr<GetsFocusedWindowForPid> getsFocusedWindowForPid;
};

}  // namespace velmar
