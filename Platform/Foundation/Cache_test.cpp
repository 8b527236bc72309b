/*
 * Exercises the cache through a composite key with its own hash: values are stored and looked up
 * per key first, then a count limit is set and the recency order decides which entry goes.
 */
#include "Platform/Foundation/Cache.h"

#include <gtest/gtest.h>

#include <string>

namespace platform {
namespace {

// Keys of a width, a height and an object compared by their own equality.
struct SizedKey {
    double width;
    double height;
    std::string url;
    bool operator==(const SizedKey&) const = default;
};
struct SizedKeyHash {
    std::size_t operator()(const SizedKey& key) const {
        return std::hash<std::string>()(key.url) ^ std::hash<double>()(key.width) ^
               std::hash<double>()(key.height);
    }
};

TEST(Cache, KeepsValuesPerKeyAndDropsTheLeastRecentlyUsedBeyondItsLimit) {
    Cache<SizedKey, int, SizedKeyHash> cache;
    cache.setObject(1, {32, 32, "a"});
    cache.setObject(2, {64, 64, "a"});
    EXPECT_EQ(cache.object({32, 32, "a"}), 1);
    EXPECT_EQ(cache.object({64, 64, "a"}), 2);
    EXPECT_EQ(cache.object({32, 32, "b"}), std::nullopt);

    cache.setCountLimit(2);
    // The earlier lookups left the 64 entry in front of the 32 one; this one swaps them, so
    // storing the 16 entry pushes out 64.
    cache.object({32, 32, "a"});  // now the most recently used
    cache.setObject(3, {16, 16, "a"});
    EXPECT_EQ(cache.count(), 2u);
    EXPECT_EQ(cache.object({64, 64, "a"}), std::nullopt);
    EXPECT_EQ(cache.object({32, 32, "a"}), 1);
    cache.removeObject({32, 32, "a"});
    EXPECT_EQ(cache.count(), 1u);
}

}  // namespace
}  // namespace platform
