/*
 * Pins down the small value types that the switcher's parts exchange: conversion from raw numbers,
 * equality and hashing of filters, and the switcher type with its direction. Filters are kept in
 * hash sets, so equal filters must hash alike, while unequal ones may share a hash.
 */
#include <gtest/gtest.h>

#include <set>

#include "Application/Switcher/MixedList/InitialAction.h"
#include "Application/Switcher/MixedList/ItemFilter.h"
#include "Application/Switcher/MixedList/ItemType.h"
#include "Application/Switcher/MixedList/MixedListData.h"
#include "Application/Switcher/MixedList/SwitcherType.h"

namespace velmar {
namespace {

TEST(MixedListTypes, RawValuesOutsideTheCasesGiveNothing) {
    for (std::int64_t raw : {0, 1, 2}) {
        ASSERT_TRUE(itemTypeFromRawValue(raw).has_value());
        EXPECT_EQ(rawValue(*itemTypeFromRawValue(raw)), raw);
        ASSERT_TRUE(MixedListData::sourceFromRawValue(raw).has_value());
    }
    EXPECT_EQ(itemTypeFromRawValue(1), ItemType::application);
    EXPECT_EQ(MixedListData::sourceFromRawValue(2), MixedListData::Source::drillDown);
    // The nearest values on either side of the valid range 0 to 2.
    for (std::int64_t raw : {-1, 3}) {
        EXPECT_FALSE(itemTypeFromRawValue(raw).has_value());
        EXPECT_FALSE(MixedListData::sourceFromRawValue(raw).has_value());
    }
}

TEST(MixedListTypes, FiltersCompareByCaseAndPayload) {
    // Two equal filters collapse into one entry, so the size is 1.
    ItemFilters filters{ItemFilter::applicationWithPid(42), ItemFilter::applicationWithPid(42)};
    EXPECT_EQ(filters.size(), 1u);

    // The order in which workspaces are listed affects neither equality nor the hash.
    EXPECT_EQ(ItemFilter::workspaces({1, 2}), ItemFilter::workspaces({2, 1}));
    EXPECT_EQ(ItemFilter::workspaces({1, 2}).hash(), ItemFilter::workspaces({2, 1}).hash());
    EXPECT_NE(ItemFilter::workspaces({1, 2}), ItemFilter::workspaces({1}));
    EXPECT_NE(ItemFilter::activeApplication(), ItemFilter::activeWorkspaces());
    EXPECT_EQ(ItemFilter::activeApplication().hash(), 0u);
    EXPECT_EQ(ItemFilter::activeWorkspaces().hash(), 1u);
    // The process id serves as the hash, so pid 0 collides with the active-application filter,
    // whose hash is also 0.
    EXPECT_EQ(ItemFilter::applicationWithPid(7).hash(), 7u);

    // Same hash, different filters: a set holds both.
    EXPECT_EQ(ItemFilter::applicationWithPid(0).hash(), ItemFilter::activeApplication().hash());
    // Equality must compare the case as well as the payload; otherwise the set below would lose
    // one of the two.
    EXPECT_NE(ItemFilter::applicationWithPid(0), ItemFilter::activeApplication());
    ItemFilters both{ItemFilter::applicationWithPid(0), ItemFilter::activeApplication()};
    EXPECT_EQ(both.size(), 2u);
}

TEST(MixedListTypes, ACycleSwitcherStartsOneStepInItsDirection) {
    EXPECT_EQ(initialAction(CycleDirection::next), InitialAction::nextWindow);
    EXPECT_EQ(initialAction(CycleDirection::previous), InitialAction::previousWindow);

    auto cycle = SwitcherType::cycle(CycleDirection::next);
    EXPECT_TRUE(cycle.isCycle());
    EXPECT_EQ(cycle.direction(), CycleDirection::next);
    EXPECT_TRUE(SwitcherType::panel().isPanel());
    // The direction is part of equality, so two cycle switchers can differ.
    EXPECT_NE(cycle, SwitcherType::cycle(CycleDirection::previous));
    EXPECT_NE(cycle, SwitcherType::panel());
}

}  // namespace
}  // namespace velmar
