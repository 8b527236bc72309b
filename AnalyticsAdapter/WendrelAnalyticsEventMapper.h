#pragma once

namespace wendrel {

// Held by the event tracker; maps nothing yet.
class WendrelAnalyticsEventMapper {
public:
    WendrelAnalyticsEventMapper() = default;
};

}  // namespace wendrel
