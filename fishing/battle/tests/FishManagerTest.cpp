/*
 * Checks how the fish manager turns tracks into waves, keeps them in order of entry and hands them
 * out when due. Cache expands a track into one wave per row, skipping dead fish and those that
 * have already left; Fetch and FetchBD then take due waves from the front. Waves of the
 * fish_unfreeze track live in a list of their own, fishesBD, which freezing leaves alone. The
 * clock nowMs_ is in milliseconds, while track, entry and freeze times are in seconds.
 */
#include <gtest/gtest.h>

#include "fishing/battle/fish/FishManager.h"
#include "fishing/battle/routes/Track.h"
#include "fishing/foundation/constants/Events.h"
#include "fishing/foundation/core/Utils.h"
#include "fishing/foundation/events/EventCenter.h"
#include "platform/testing/EngineTest.h"

namespace fishing {
namespace {

class FishManagerTest : public engine::testing::EngineTest {
protected:
    // Each track text starts with a header line, and each row after it is one wave. Tracks are
    // static, so they are cleared both here and in TearDown. Events are recorded as the name and
    // first argument joined by a colon, which lets a test compare them as plain strings.
    void SetUp() override {
        EngineTest::SetUp();
        Utils::Reset();
        Utils::SetTickSourceForTesting([this] { return nowMs_; });
        Track::Clear();
        // kind|enter|exit|path
        Track::LoadTrack("t3", "header\n1101|0|20|1\n1102|2|30|2\n1103|5|10|3\n");
        Track::LoadTrack("fish_unfreeze", "h\n1104|1|50|4\n");
        Track::LoadTrack("boss_01", "h\n1601|0|60|5\n1509|0|60|6\n");
        for (auto name : {Events::TRACK_COMING, Events::SPECIAL_GAME_MUSIC_END})
            EventCenter::Listen(name, framework::Callback::Anonymous([this, name](const engine::Args& a) {
                                    events_.push_back(std::string(name) + ":" + a.at(0).AsString());
                                }));
    }
    void TearDown() override {
        Track::Clear();
        Utils::Reset();
        EngineTest::TearDown();
    }
    std::vector<int32_t> Ids(const std::deque<FishWave>& list) {
        std::vector<int32_t> ids;
        for (auto& w : list) ids.push_back(w.fishId);
        return ids;
    }
    int64_t nowMs_ = 0;
    std::vector<std::string> events_;
    FishManager m_;
};

// Row times are offsets from the group's start and ids count up from its first id by row. Starting
// at 100 with offsets 0, 2 and 5, the waves enter at 100, 102 and 105 with ids 500 to 502. A wave
// whose exit time equals the current time already counts as gone.
TEST_F(FishManagerTest, GroupsExpandToSortedWaves) {
    struct Case {
        const char* name;
        int64_t nowMs;
        std::vector<int32_t> died;
        std::vector<int32_t> ids;
        std::vector<double> times;
    };
    const Case cases[] = {
        {"all waves", 100'000, {}, {500, 501, 502}, {100, 102, 105}},
        {"dead id skipped, others keep their ids", 100'000, {501}, {500, 502}, {100, 105}},
        // The third wave leaves at 100 + 10.
        {"swum away is not cached", 110'000, {}, {500, 501}, {100, 102}},
        {"all gone", 130'000, {}, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        nowMs_ = c.nowMs;
        m_.Clear();
        m_.Cache("t3", 500, 100, c.died, 0);
        EXPECT_EQ(Ids(m_.fishes), c.ids);
        std::vector<double> times;
        for (auto& w : m_.fishes) times.push_back(w.enterTime);
        EXPECT_EQ(times, c.times);
        if (!m_.fishes.empty()) {
            // The flag belongs to the last row of the track, not to whichever wave is left at the
            // back. When 502 has swum away, 501 is at the back but is not marked.
            EXPECT_TRUE(m_.fishes.back().isLastWave == (c.ids.back() == 502));
            EXPECT_EQ(m_.fishes.front().trackName, "t3");
            EXPECT_EQ(m_.fishes.front().pathId, 1);
        }
    }
}

// Wave 600 enters at 102, the same time as 501, and is placed ahead of it although it was cached
// later.
TEST_F(FishManagerTest, EqualEntryTimeGoesBeforeWaitingWaves) {
    m_.Cache("t3", 500, 100, {}, 0);  // 100, 102, 105
    m_.Cache("t3", 600, 102, {}, 0);  // 102, 104, 107
    EXPECT_EQ(Ids(m_.fishes), (std::vector<int32_t>{500, 600, 501, 601, 502, 602}));
}

// A wave is due as soon as the time reaches its entry, so 100 is enough for wave 500. Wave 700 has
// an offset of 1 and waits until 101. Fetch looks at the first wave only, and each list is served
// by its own method.
TEST_F(FishManagerTest, FetchHandsOutDueWavesPerList) {
    m_.Cache("t3", 500, 100, {}, 0);
    m_.Cache("fish_unfreeze", 700, 100, {}, 0);
    EXPECT_EQ(Ids(m_.fishesBD), (std::vector<int32_t>{700}));
    EXPECT_FALSE(m_.Fetch(99.9));
    EXPECT_EQ(m_.Fetch(100)->fishId, 500);
    EXPECT_FALSE(m_.Fetch(101));
    EXPECT_FALSE(m_.FetchBD(100.5));
    EXPECT_EQ(m_.FetchBD(101)->fishId, 700);
    EXPECT_FALSE(m_.FetchBD(1000));
}

// Unfreezing shifts the waiting waves by the length of the freeze, 55 - 50 = 5 s, so 100 becomes
// 105 and 105 becomes 110. It also sets frozenTime back to 0.
TEST_F(FishManagerTest, FreezeAndUnfreezeMoveOrdinaryWavesOnly) {
    m_.Cache("t3", 500, 100, {}, 0);
    m_.Cache("fish_unfreeze", 700, 100, {}, 0);
    m_.Freeze(50);
    for (auto& w : m_.fishes) EXPECT_EQ(w.frozenTime, 50);
    EXPECT_EQ(m_.fishesBD.front().frozenTime, 0);
    m_.Unfreeze(50, 55);
    EXPECT_EQ(m_.fishes.front().enterTime, 105);
    EXPECT_EQ(m_.fishes.back().enterTime, 110);
    EXPECT_EQ(m_.fishes.front().frozenTime, 0);
    EXPECT_EQ(m_.fishesBD.front().enterTime, 101);
}

// The freeze time replaces the clock when deciding who has left. At 101 none of the exits at 120,
// 130 and 110 has passed, so all three waves are cached. The fish_unfreeze wave does not take the
// freeze time.
TEST_F(FishManagerTest, FrozenCacheUsesTheFreezeTime) {
    nowMs_ = 500'000;  // long past, but frozen at 101: only the third wave (exit 110) and on remain
    m_.Cache("t3", 500, 100, {}, 101);
    EXPECT_EQ(Ids(m_.fishes), (std::vector<int32_t>{500, 501, 502}));
    EXPECT_EQ(m_.fishes.front().frozenTime, 101);
    m_.Cache("fish_unfreeze", 700, 100, {}, 101);
    EXPECT_EQ(m_.fishesBD.front().frozenTime, 0);
}

TEST_F(FishManagerTest, BossTracksAndMusic) {
    nowMs_ = 100'000;
    m_.Cache("boss_01", 800, 100, {}, 0);
    EXPECT_EQ(events_, (std::vector<std::string>{"TRACK_COMING:boss_01"}));
    events_.clear();
    // The dead fish 801 belongs to this group, so the whole group is left out and no arrival event
    // is sent; the two waves from the first call remain.
    m_.Cache("boss_01", 900, 100, {801}, 0);  // a boss that lost a fish is not expanded
    EXPECT_EQ(m_.fishes.size(), 2u);
    EXPECT_TRUE(events_.empty());
    m_.Cache("t3", 500, 100, {}, 0);
    m_.Clear();
    // 1601 ends the boss music; 1509 and the small fish do not.
    EXPECT_EQ(events_, (std::vector<std::string>{"SPECIAL_GAME_MUSIC_END:bg_boss_coming"}));
    EXPECT_TRUE(m_.fishes.empty());
}

// A sync replaces what was cached before, so the waves from 90 are gone. boss_01 is dropped
// because of its dead fish, and boss_02 adds nothing as no such track is loaded.
TEST_F(FishManagerTest, SyncDropsBossGroupsWithDeadFish) {
    nowMs_ = 100'000;
    m_.Cache("t3", 1, 90, {}, 0);
    m_.SyncFish({{"boss_01", 100, 800, {801}}, {"t3", 100, 500, {}}, {"boss_02", 100, 900, {}}}, 0);
    EXPECT_EQ(Ids(m_.fishes), (std::vector<int32_t>{500, 501, 502}));
}

// Lookup and deletion by fish id cover both lists, and an unknown id such as 42 changes nothing.
// Deleting by kind removes that kind from each group, here 602 and 502.
TEST_F(FishManagerTest, LookupsAndDeletes) {
    m_.Cache("t3", 500, 100, {}, 0);
    m_.Cache("t3", 600, 100, {}, 0);
    m_.Cache("fish_unfreeze", 700, 100, {}, 0);
    EXPECT_EQ(m_.GetByFishId(601)->fishResId, 1102);
    EXPECT_EQ(m_.GetByFishId(700)->fishResId, 1104);
    EXPECT_FALSE(m_.GetByFishId(42));
    auto byKind = m_.GetByFishResId(1101);
    ASSERT_EQ(byKind.size(), 2u);
    EXPECT_EQ(byKind[0].fishId, 500);  // 600 went before 500 at equal time; searched from the end
    m_.DeleteByFishIds({501, 700, 42});
    EXPECT_EQ(Ids(m_.fishes), (std::vector<int32_t>{600, 500, 601, 602, 502}));
    EXPECT_TRUE(m_.fishesBD.empty());
    m_.DeleteByFishResId(1103);
    EXPECT_EQ(Ids(m_.fishes), (std::vector<int32_t>{600, 500, 601}));
}

}  // namespace
}  // namespace fishing
