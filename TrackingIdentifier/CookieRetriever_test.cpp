/*
 * Exercises the shared-storage retriever, the composite and the factory against the in-process
 * cookie storage. Each test fills the storage, subscribes through receive() and compares the
 * recorded values and the way the stream ended. The storage is shared between tests, so the
 * fixture resets it before and after each one.
 */
#include "TrackingIdentifier/CookieRetriever.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "TrackingIdentifier/CompositeCookieRetriever.h"
#include "TrackingIdentifier/CookieRetrieverFactory.h"
#include "Platform/Foundation/CookieStorage.h"
#include "TrackingIdentifier/SharedStorageCookieRetriever.h"

namespace parvane {
namespace {

using platform::Cookie;
using platform::CookieStorage;

// Records what one subscription delivered; the two flags tell a stream that completed without
// values from one that failed or never ended.
struct Received {
    std::vector<std::string> values;
    bool completed = false;
    bool failed = false;
};

// The callbacks write to a local by reference, and the result is returned right after subscribing.
// This works only for streams that deliver everything before subscribe returns.
Received receive(const rx::Observable<std::string>& values) {
    Received received;
    values.subscribe([&](const std::string& value) { received.values.push_back(value); },
                     [&](const rx::Error&) { received.failed = true; }, [&] { received.completed = true; });
    return received;
}

class CookieRetrieverTest : public ::testing::Test {
protected:
    void SetUp() override { CookieStorage::resetAllForTesting(); }
    void TearDown() override { CookieStorage::resetAllForTesting(); }

    // The group container in which these tests expect the retriever to look; a cookie placed in
    // another container must not be found.
    std::shared_ptr<CookieStorage> cookies() {
        return CookieStorage::sharedCookieStorageForGroupContainerIdentifier("Cookies");
    }

    SharedStorageCookieRetriever retriever_;
};

TEST_F(CookieRetrieverTest, EmitsTheValuesOfExactlyMatchingCookiesInStorageOrder) {
    // The only cookie that matches. The ones after it each differ from the request in one respect:
    // a leading dot, the path, the case of the name, the name itself, a subdomain or the
    // container.
    cookies()->setCookie({"hestovar.com", "tid", "/", "first"});
    cookies()->setCookie({".hestovar.com", "tid", "/", "leading dot"});
    cookies()->setCookie({"hestovar.com", "tid", "/download", "other path"});
    cookies()->setCookie({"hestovar.com", "TID", "/", "other case"});
    cookies()->setCookie({"hestovar.com", "campaign", "/", "other name"});
    cookies()->setCookie({"hestovar.com", "tid", "/", "replaced"});  // same cookie: new value, same place
    cookies()->setCookie({"www.hestovar.com", "tid", "/", "subdomain"});
    CookieStorage::sharedCookieStorageForGroupContainerIdentifier("Other")->setCookie(
        {"hestovar.com", "tid", "/", "another container"});

    const auto received = receive(retriever_.getCookieValues("hestovar.com", "tid", "/"));
    EXPECT_EQ(received.values, std::vector<std::string>{"replaced"});
    EXPECT_TRUE(received.completed);
    EXPECT_FALSE(received.failed);
}

TEST_F(CookieRetrieverTest, SeveralMatchingCookiesComeInStorageOrder) {
    // Cookies that are equal only under canonical equivalence are different cookies to the storage
    // but both match the request.
    cookies()->setCookie({"caf\u00e9.example", "n", "/", "composed"});
    // Here the accented letter is a plain e followed by the combining accent U+0301, while the
    // request uses the single character U+00E9. Both cookies must be found, in the order they were
    // set.
    cookies()->setCookie({"cafe\u0301.example", "n", "/", "decomposed"});
    const auto received = receive(retriever_.getCookieValues("caf\u00e9.example", "n", "/"));
    EXPECT_EQ(received.values, (std::vector<std::string>{"composed", "decomposed"}));
}

TEST_F(CookieRetrieverTest, CompletesWithoutValuesWhenNothingMatchesOrThereIsNoCookieList) {
    EXPECT_FALSE(cookies()->cookies());  // never written: no list at all
    auto received = receive(retriever_.getCookieValues("hestovar.com", "tid", "/"));
    EXPECT_TRUE(received.values.empty());
    EXPECT_TRUE(received.completed);

    // The second way to match nothing: the cookie was stored and then deleted, instead of there
    // never having been a list.
    cookies()->setCookie({"hestovar.com", "tid", "/", "v"});
    cookies()->deleteCookie({"hestovar.com", "tid", "/", ""});
    received = receive(retriever_.getCookieValues("hestovar.com", "tid", "/"));
    EXPECT_TRUE(received.values.empty());
    EXPECT_TRUE(received.completed);
}

TEST_F(CookieRetrieverTest, ReadsTheStorageWhenSubscribedNotWhenAsked) {
    // The observable is made while the storage is still empty. Had the retriever read at the call,
    // the cookie set on the next line would be missed.
    const auto values = retriever_.getCookieValues("hestovar.com", "tid", "/");
    cookies()->setCookie({"hestovar.com", "tid", "/", "later"});
    EXPECT_EQ(receive(values).values, std::vector<std::string>{"later"});
}

TEST_F(CookieRetrieverTest, TheFactoryReadsTheSharedStorageThroughAComposite) {
    cookies()->setCookie({"hestovar.com", "tid", "/", "v1"});
    // Replaces v1, as domain, name and path are equal, so one value is expected and not two.
    cookies()->setCookie({"hestovar.com", "tid", "/", "v1b"});
    cookies()->setCookie({"hestovar.com", "x", "/", "no"});
    const auto received =
        receive(CookieRetrieverFactory::create()->getCookieValues("hestovar.com", "tid", "/"));
    EXPECT_EQ(received.values, std::vector<std::string>{"v1b"});
    EXPECT_TRUE(received.completed);
}

TEST_F(CookieRetrieverTest, ACompositeMergesItsMembersAndCompletesAfterAllOfThem) {
    cookies()->setCookie({"hestovar.com", "tid", "/", "v"});
    auto shared = std::make_shared<SharedStorageCookieRetriever>();
    // The same retriever is listed twice and yields a new observable for each call, so the single
    // cookie arrives twice: merging does not remove duplicates.
    CompositeCookieRetriever twice({shared, shared});
    const auto received = receive(twice.getCookieValues("hestovar.com", "tid", "/"));
    EXPECT_EQ(received.values, (std::vector<std::string>{"v", "v"}));
    EXPECT_TRUE(received.completed);

    // With no members there is nothing to wait for, yet the stream must still complete, or a
    // subscriber would wait forever.
    CompositeCookieRetriever empty({});
    const auto none = receive(empty.getCookieValues("hestovar.com", "tid", "/"));
    EXPECT_TRUE(none.values.empty());
    EXPECT_TRUE(none.completed);
}

}  // namespace
}  // namespace parvane
