/*
 * Checks the preferences persister against real preference files in a temporary home. The
 * fixture's persister writes through one store, and a second store opened on the same folder plays
 * the next launch or another process. Some tests put raw values under the keys directly, to reach
 * states that persist() itself does not produce, such as values without the mark.
 */
#include "TrackingIdentifier/CFPreferencesTIDPersister.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "Platform/Foundation/ApplicationPreferences.h"
#include "TrackingIdentifier/Testing/TemporaryHome.h"

namespace parvane {
namespace {

using platform::Value;

constexpr const char* kPersistedApplicationID = "com.hestovar.Velmar";

class CFPreferencesTIDPersisterTest : public ::testing::Test {
protected:
    std::optional<Value> stored(const char* key) {
        return platform::preferences::copyAppValue(key, kPersistedApplicationID, store_);
    }
    void storeValue(const char* key, Value value) {
        platform::preferences::setValue(key, std::move(value), kPersistedApplicationID, store_);
    }
    // A store on the same files, as the next launch (or another process) sees them.
    std::unique_ptr<platform::PreferencesStore> reopened() {
        return std::make_unique<platform::PreferencesStore>(home_.preferencesFolder());
    }

    // Declaration order matters: the store is built from the home's folder and the persister keeps
    // a reference to the store. Destruction runs in reverse, so neither outlives what it depends
    // on.
    testing::TemporaryHome home_;
    platform::PreferencesStore store_{home_.preferencesFolder()};
    CFPreferencesTIDPersister persister_{kPersistedApplicationID, store_};
};

TEST_F(CFPreferencesTIDPersisterTest, FreshPreferencesAreNotYetSet) {
    EXPECT_EQ(persister_.persistedTID(), PersistsTIDResult::tidNotYetSet());
}

TEST_F(CFPreferencesTIDPersisterTest, PersistingNoValuesWritesOnlyTheMark) {
    persister_.persist(TIDData{});
    EXPECT_EQ(platform::preferences::copyAppValue("tid_checked", kPersistedApplicationID, store_),
              Value(true));
    EXPECT_FALSE(stored("tid_value"));
    EXPECT_FALSE(stored("tid_campaign"));
    EXPECT_FALSE(stored("tid_mode"));

    // Reading through a second store shows that the mark reached the files and not just the first
    // store's memory.
    auto nextLaunch = reopened();
    EXPECT_EQ(CFPreferencesTIDPersister(kPersistedApplicationID, *nextLaunch).persistedTID(),
              PersistsTIDResult::tidSet(TIDData{}));
}

TEST_F(CFPreferencesTIDPersisterTest, PresentValuesAreWrittenAsTextAndReadBackOnTheNextLaunch) {
    persister_.persist(TIDData{"T1", std::nullopt, "M1"});
    EXPECT_EQ(stored("tid_value"), Value("T1"));
    EXPECT_EQ(stored("tid_mode"), Value("M1"));
    EXPECT_FALSE(stored("tid_campaign"));

    auto nextLaunch = reopened();
    EXPECT_EQ(CFPreferencesTIDPersister(kPersistedApplicationID, *nextLaunch).persistedTID(),
              PersistsTIDResult::tidSet(TIDData{"T1", std::nullopt, "M1"}));
}

TEST_F(CFPreferencesTIDPersisterTest, AnAbsentValueNeverRemovesAStoredOne) {
    persister_.persist(TIDData{"T1", "C1", std::nullopt});
    persister_.persist(TIDData{std::nullopt, "C2", "M2"});
    // T1 survives from the first call because the second has no tid; C2 replaces C1, and M2 is
    // added where nothing was stored.
    EXPECT_EQ(persister_.persistedTID(), PersistsTIDResult::tidSet(TIDData{"T1", "C2", "M2"}));
}

TEST_F(CFPreferencesTIDPersisterTest, ValuesWithoutTheMarkCountAsNotYetSet) {
    storeValue("tid_value", "by hand");
    EXPECT_EQ(persister_.persistedTID(), PersistsTIDResult::tidNotYetSet());
    // A mark that is present but false must count the same as a missing one, even with a value
    // stored beside it.
    storeValue("tid_checked", false);
    EXPECT_EQ(persister_.persistedTID(), PersistsTIDResult::tidNotYetSet());
}

TEST_F(CFPreferencesTIDPersisterTest, AValueOfAnotherKindReadsAsAbsent) {
    // The mark has to be true here, or reading would stop before it looked at the values whose
    // kinds are being tested.
    storeValue("tid_checked", true);
    storeValue("tid_value", 42);
    storeValue("tid_campaign", Value::List{Value("C1")});
    storeValue("tid_mode", "M1");
    EXPECT_EQ(persister_.persistedTID(),
              PersistsTIDResult::tidSet(TIDData{std::nullopt, std::nullopt, "M1"}));
}

TEST_F(CFPreferencesTIDPersisterTest, ValuesWrittenByAnotherProcessAreSeen) {
    // This first read matters: without it the later read could pass by loading the files for the
    // first time, and would not show that already loaded values are refreshed.
    EXPECT_EQ(persister_.persistedTID(), PersistsTIDResult::tidNotYetSet());  // domain now loaded here

    auto otherProcess = reopened();
    CFPreferencesTIDPersister(kPersistedApplicationID, *otherProcess)
        .persist(TIDData{"T9", std::nullopt, std::nullopt});

    EXPECT_EQ(persister_.persistedTID(),
              PersistsTIDResult::tidSet(TIDData{"T9", std::nullopt, std::nullopt}));
}

TEST_F(CFPreferencesTIDPersisterTest, UntrustedTextIsStoredAsTheSameText) {
    // Mixes quotes, braces, a newline and the three UTF-8 bytes of the euro sign, which would come
    // back changed if the text were parsed or escaped wrongly on its way through the files.
    const std::string hostile = "\"}; rm -rf ~; {\"a\": 1, '--\n\xe2\x82\xac";
    persister_.persist(TIDData{hostile, hostile, hostile});
    auto nextLaunch = reopened();
    EXPECT_EQ(CFPreferencesTIDPersister(kPersistedApplicationID, *nextLaunch).persistedTID(),
              PersistsTIDResult::tidSet(TIDData{hostile, hostile, hostile}));
}

TEST_F(CFPreferencesTIDPersisterTest, EachApplicationIdentifierHasItsOwnValues) {
    persister_.persist(TIDData{"T1", std::nullopt, std::nullopt});
    // Both persisters use the same store, so the identifier alone keeps their values apart.
    EXPECT_EQ(CFPreferencesTIDPersister("com.example.Other", store_).persistedTID(),
              PersistsTIDResult::tidNotYetSet());
}

}  // namespace
}  // namespace parvane
