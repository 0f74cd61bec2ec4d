/*
 * Checks the per-seat bullet queue, from a cached shot to a fired one and back to a free id. Cache
 * puts a shot in the waiting list, Fetch moves it to the fired list when the fire interval allows
 * and gives it an id if it has none, and RemoveFired frees that id again. The clock is nowMs_, so
 * intervals are exact.
 */
#include <gtest/gtest.h>

#include "fishing/battle/bullets/BulletManager.h"
#include "fishing/foundation/core/Utils.h"
#include "platform/testing/EngineTest.h"

namespace fishing {
namespace {

class BulletQueueTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Utils::SetTickSourceForTesting([this] { return nowMs_; });
    }
    void TearDown() override {
        Utils::Reset();
        EngineTest::TearDown();
    }
    // A bullet id of 0 leaves the choice of id to the queue; the interval is in seconds, although
    // the clock runs in milliseconds.
    void Shot(int seat, float interval = 0, int fishId = 0, int bulletId = 0) {
        m_.Cache(seat, bulletId, false, 1, 10, 10, interval, fishId, {});
    }
    int64_t nowMs_ = 1'000'000;
    BulletManager m_;
};

// The limit of ten counts waiting and fired shots together. Fetching alone makes no room; removing
// a fired one brings the sum down to 9, so the next shot fits.
TEST_F(BulletQueueTest, TheEleventhShotIsDropped) {
    for (int i = 0; i < 10; ++i) Shot(1);
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(m_.Fetch(1));
    EXPECT_EQ(m_.GetReadyLength(1), 6u);
    EXPECT_EQ(m_.GetFireLength(1), 4u);
    Shot(1);  // 6 waiting + 4 in flight
    EXPECT_EQ(m_.GetReadyLength(1), 6u);
    m_.RemoveFired(1, 1);
    Shot(1);
    EXPECT_EQ(m_.GetReadyLength(1), 7u);
    // Other seats are their own; unknown seats change nothing.
    Shot(2);
    EXPECT_EQ(m_.GetReadyLength(2), 1u);
    Shot(0);
    Shot(5);
    EXPECT_FALSE(m_.Fetch(5));
    EXPECT_EQ(m_.GetFireLength(9), 0u);
}

// An interval of 0.2 s is 200 ms: the second shot is held at 199 and released at exactly 200.
TEST_F(BulletQueueTest, FireIntervalHoldsTheNextShot) {
    struct Case {
        int64_t afterMs;
        bool released;
    };
    for (const Case& c : {Case{0, false}, Case{199, false}, Case{200, true}}) {
        m_.Reset();
        Shot(1, 0.2f);
        Shot(1, 0.2f);
        nowMs_ = 1'000'000;
        ASSERT_TRUE(m_.Fetch(1));  // the first: long after time 0
        nowMs_ += c.afterMs;
        EXPECT_EQ(m_.Fetch(1).has_value(), c.released) << c.afterMs;
    }
}

TEST_F(BulletQueueTest, IdsComeInOrderAndFreedIdsQueueUp) {
    for (int i = 0; i < 3; ++i) Shot(1);
    std::vector<int> ids;
    for (int i = 0; i < 3; ++i) ids.push_back(m_.Fetch(1)->bulletId);
    EXPECT_EQ(ids, (std::vector<int>{1, 2, 3}));
    m_.RemoveFired(1, 2);
    m_.RemoveFired(1, 2);  // twice: still one id 2
    m_.RemoveFired(1, 1);
    // The free ids are now 4..80, then 2, then 1: walk through all of them.
    std::vector<int> order;
    // Each id goes to the back of the line as soon as it is freed. Ids 4 to 80 fill the first 77
    // places, then 2 and 1 follow, which makes 79 fetches; id 3 stays in flight throughout.
    for (int i = 0; i < 79; ++i) {
        Shot(1);
        auto b = m_.Fetch(1);
        ASSERT_TRUE(b);
        order.push_back(b->bulletId);
        m_.RemoveFired(1, b->bulletId);
    }
    EXPECT_EQ(order[0], 4);
    EXPECT_EQ(order[76], 80);
    EXPECT_EQ(order[77], 2);
    EXPECT_EQ(order[78], 1);
    // A server-given id is kept.
    Shot(1, 0, 0, 55);
    EXPECT_EQ(m_.Fetch(1)->bulletId, 55);
}

// RemoveCache takes out both waiting shots at fish 7. ClearReady empties only the waiting list,
// while Reset also drops the fired shots and starts the ids again at 1.
TEST_F(BulletQueueTest, RemoveAndClear) {
    Shot(3, 0, 7);
    Shot(3, 0, 8);
    Shot(3, 0, 7);
    m_.RemoveCache(3, 7);
    EXPECT_EQ(m_.GetReadyLength(3), 1u);
    EXPECT_EQ(m_.Fetch(3)->fishId, 8);
    Shot(3);
    m_.ClearReady(3);
    EXPECT_EQ(m_.GetReadyLength(3), 0u);
    EXPECT_EQ(m_.GetFireLength(3), 1u);
    m_.Reset(3);
    EXPECT_EQ(m_.GetFireLength(3), 0u);
    Shot(3);
    EXPECT_EQ(m_.Fetch(3)->bulletId, 1);
}

}  // namespace
}  // namespace fishing
