#pragma once

#include <memory>
#include <string>

#include "Frameworks/Analytics/ErrorEventTracker.h"
#include "Frameworks/Lorvex/LorvexService.h"

namespace lorvex {

// Hands every error report to the Lorvex service: message, code, and the user info as JSON (numbers
// stay numbers, nested arrays and tables stay nested, a value of no known kind is kept as its
// description, an unreadable one as null). Safe from any thread.
class LorvexErrorEventTracker final : public analytics::ErrorEventTracker {
public:
    explicit LorvexErrorEventTracker(std::string distribution,
                                     LorvexService& service = LorvexService::shared());

    void track(std::shared_ptr<const analytics::ErrorEvent> errorEvent) override;

    const std::string& distribution() const { return distribution_; }

private:
    std::string distribution_;
    LorvexService& service_;
};

}  // namespace lorvex
