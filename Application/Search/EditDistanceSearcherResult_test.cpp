#include "Application/Search/EditDistanceSearcherResult.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <numeric>
#include <ostream>
#include <string>
#include <vector>

namespace velmar {
namespace {

// A list whose entries carry these totals, in this order (the order needs nothing else).
std::shared_ptr<const EditDistanceSearcherResults> listWithTotals(const std::vector<double>& totals) {
    auto buffers = EditDistanceSearcherResults::Buffers::take();
    for (std::size_t entry = 0; entry < totals.size(); ++entry) {
        buffers.entries.push_back({static_cast<std::uint32_t>(entry), 0, totals[entry]});
    }
    return std::make_shared<const EditDistanceSearcherResults>(
        std::make_shared<const EditDistanceMatrixSet::Layout>(), std::move(buffers));
}

// The order a stable sort by total gives.
std::vector<std::size_t> stableOrder(const std::vector<double>& totals) {
    std::vector<std::size_t> order(totals.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return totals[a] < totals[b]; });
    return order;
}

struct OrderCase {
    const char* name;
    std::vector<double> totals;
};

// Tests are listed by name, never by the bytes of their parameter.
void PrintTo(const OrderCase& example, std::ostream* out) {
    *out << example.name;
}

class ResultOrder : public ::testing::TestWithParam<OrderCase> {};

TEST_P(ResultOrder, AscendsByTotalAndKeepsEqualTotalsInTheirOrder) {
    const auto& totals = GetParam().totals;
    EXPECT_EQ(listWithTotals(totals)->orderByTotalScore(), stableOrder(totals));
}

// Totals of every sign and magnitude, so that every byte of the order counts somewhere.
std::vector<double> manyTotals() {
    std::vector<double> totals;
    std::uint64_t state = 0x9E3779B97F4A7C15ull;
    for (int i = 0; i < 3000; ++i) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        const double unit = static_cast<double>(state >> 11) / static_cast<double>(1ull << 53);
        switch (state % 4) {
            case 0:
                totals.push_back((unit - 0.5) * 1e6);
                break;
            case 1:
                totals.push_back((static_cast<double>(state % 9) - 0.5 + (unit - 0.5)) / 1.1);
                break;
            case 2:
                totals.push_back(static_cast<double>(state % 5) - 2);  // many equal totals
                break;
            default:
                totals.push_back((unit - 0.5) * 1e-300);
                break;
        }
    }
    return totals;
}

INSTANTIATE_TEST_SUITE_P(
    Cases,
    ResultOrder,
    ::testing::Values(
        OrderCase{"empty", {}},
        OrderCase{"one", {0.5}},
        OrderCase{"allEqual", {1.5, 1.5, 1.5, 1.5}},
        // Negative totals come first, the most negative before the others.
        OrderCase{"signs", {0.25, -0.90909, 3, -0.45454, -2, 0.5}},
        // The two zeros are one total: they keep their order.
        OrderCase{"zeros", {0.0, -0.0, 1, -0.0, 0.0, -1}},
        OrderCase{"extremes",
                  {std::numeric_limits<double>::max(), -std::numeric_limits<double>::max(),
                   std::numeric_limits<double>::denorm_min(), -std::numeric_limits<double>::denorm_min(),
                   std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(), 0}},
        OrderCase{"tiesAmongOthers", {2, 1, 2, 1, 0, 2, 1, 0}},
        OrderCase{"many", manyTotals()}),
    [](const ::testing::TestParamInfo<OrderCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velmar
