/*
 * Stores a shared tracking-id getter, fixed at construction, behind the application-mode
 * interface; it is reached through the public field, not a method.
 */
#pragma once

#include <memory>

#include "Application/Tutorial/GetsApplicationMode.h"
#include "TrackingIdentifier/GetsTID.h"

namespace velmar {

// Carries the tracking-id getter; no behaviour.
class TIDApplicationModeGetter final : public GetsApplicationMode {
public:
    explicit TIDApplicationModeGetter(std::shared_ptr<parvane::GetsTID> getsTID)
        : getsTID(std::move(getsTID)) {}

    const std::shared_ptr<parvane::GetsTID> getsTID;
};

}  // namespace velmar
