/*
 * Exercises three asset helpers: the id queue, the search for named nodes in a transform tree, and
 * Res, which sizes and runs downloads for the fish package. The Res tests register remote files
 * with a size and tags, start a sync, then drive it by hand with Step, so progress and the end
 * arrive at known moments. The callbacks write into local vectors by reference, which therefore
 * have to outlive the download.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "fishing/foundation/assets/GameObjectNode.h"
#include "fishing/foundation/assets/IDAllocator.h"
#include "fishing/foundation/assets/Res.h"
#include "fishing/foundation/tests/AssetFixture.h"
#include "platform/core/GameObject.h"

namespace fishing {
namespace {

// Freed ids join the back of the queue, so 2 then 1 come out in the order they were freed, not by
// value. The answer 0 means that no id is free, which works because the range starts at 1.
TEST(IDAllocatorTest, FirstInFirstOut) {
    IDAllocator ids(1, 3);
    EXPECT_EQ(ids.Alloc(), 1);
    EXPECT_EQ(ids.Alloc(), 2);
    EXPECT_EQ(ids.Alloc(), 3);
    EXPECT_EQ(ids.Alloc(), 0);
    ids.Free(2);
    ids.Free(1);
    ids.Free(1);  // a second free of the same id changes nothing
    EXPECT_EQ(ids.Alloc(), 2);
    EXPECT_EQ(ids.Alloc(), 1);
    EXPECT_EQ(ids.Alloc(), 0);
    // All three ids are in use here; Reset takes them back without a Free and restores the
    // starting order.
    ids.Reset();
    EXPECT_EQ(ids.FreeCount(), 3u);
    EXPECT_EQ(ids.UsedCount(), 0u);
    EXPECT_EQ(ids.Alloc(), 1);
}

TEST(IDAllocatorTest, IdsOutsideTheRangeAreNotTakenBack) {
    // Taking them back would hand out ids the owner never meant to give (a bullet id 81 of a
    // seat whose queue holds 1 to 80).
    IDAllocator ids(1, 2);
    ids.Free(0);
    ids.Free(3);
    ids.Free(-5);
    // Had the three stray ids been queued, the count would be 5.
    EXPECT_EQ(ids.FreeCount(), 2u);
    EXPECT_EQ(ids.Alloc(), 1);
    EXPECT_EQ(ids.Alloc(), 2);
    EXPECT_EQ(ids.Alloc(), 0);
    // An id that is free already is not queued twice.
    ids.Free(1);
    ids.Free(1);
    EXPECT_EQ(ids.Alloc(), 1);
    EXPECT_EQ(ids.Alloc(), 0);
}

class GameObjectNodeTest : public engine::testing::EngineTest {};

// Node a1 lies deeper than b but wins, because the whole subtree of a is searched before its
// sibling b. Switching a off hides a1 as well, and the search still has to find it.
TEST_F(GameObjectNodeTest, FirstMatchDepthFirstIncludingRootAndInactive) {
    auto* root = engine::GameObject::Create("root");
    auto* a = engine::GameObject::Create("a", root->transform());
    auto* a1 = engine::GameObject::Create("a1", a->transform());
    auto* b = engine::GameObject::Create("b", root->transform());
    a1->AddComponent<GameObjectNode>()->String = "muzzle";
    b->AddComponent<GameObjectNode>()->String = "muzzle";
    a->SetActive(false);
    EXPECT_EQ(GameObjectNode::GetNode(root->transform(), "muzzle"), a1->transform());
    EXPECT_EQ(GameObjectNode::GetNode(root->transform(), "none"), nullptr);
    EXPECT_EQ(GameObjectNode::GetNode(nullptr, "muzzle"), nullptr);
    // The start transform is tested before its children, so the new match on root now hides the
    // one on a1.
    root->AddComponent<GameObjectNode>()->String = "muzzle";
    EXPECT_EQ(GameObjectNode::GetNode(root->transform(), "muzzle"), root->transform());
}

using ResTest = testing::AssetFixture;

TEST_F(ResTest, NothingToSyncFinishesBeforeTheCallReturns) {
    fish_->AddRemoteFile("Assets/GameRes/Extra/x", {"extra"}, 10);
    std::vector<bool> finished;
    // No remote file has the tag other, so there is nothing to fetch and the end is reported as a
    // success inside the call. A caller must be ready for its callback to run before it has the
    // returned size.
    int64_t total = Res::SyncGroups(nullptr, [&](bool ok) { finished.push_back(ok); }, {"other"});
    EXPECT_EQ(total, 0);
    EXPECT_EQ(finished, std::vector<bool>{true});
    EXPECT_EQ(Res::RunningCount(), 0u);
    EXPECT_EQ(Res::SyncResources(nullptr, [&](bool ok) { finished.push_back(ok); }, {}, {}), 0);
    EXPECT_EQ(finished, (std::vector<bool>{true, true}));
}

TEST_F(ResTest, ADownloadReportsProgressAndItsEnd) {
    fish_->AddRemoteFile("a", {"boss"}, 100);
    // Both files carry the tag boss, so the total is 100 + 300 = 400; the extra tag event neither
    // excludes b nor counts it twice.
    fish_->AddRemoteFile("b", {"boss", "event"}, 300, 1);  // arrives at the second attempt
    std::vector<float> progress;
    std::vector<bool> finished;
    int64_t total = Res::SyncGroups([&](float f) { progress.push_back(f); }, [&](bool ok) { finished.push_back(ok); },
                                    {"boss"});
    EXPECT_EQ(total, 400);
    ASSERT_EQ(fish_->createdDownloaders().size(), 1u);
    EXPECT_EQ(fish_->createdDownloaders()[0].maxParallel, Res::kSyncMaxParallel);
    EXPECT_EQ(fish_->createdDownloaders()[0].timeoutSec, 60);
    EXPECT_TRUE(finished.empty());
    fish_->Step();
    fish_->Step();
    // The first step brings a alone, 100 / 400 = 0.25; the second brings b, 400 / 400 = 1.
    EXPECT_EQ(progress, (std::vector<float>{0.25f, 1.0f}));
    EXPECT_EQ(finished, std::vector<bool>{true});
    EXPECT_EQ(Res::RunningCount(), 0u);
    EXPECT_EQ(Res::CheckGroups({}, {"boss"}), 0);  // all there now
}

TEST_F(ResTest, AFileThatNeverArrivesEndsTheDownloadWithFailure) {
    fish_->AddRemoteFile("gone", {"boss"}, 100, FolderPackage::kNeverArrives);
    std::vector<bool> finished;
    Res::SyncGroups(nullptr, [&](bool ok) { finished.push_back(ok); }, {"boss"});
    EXPECT_EQ(fish_->createdDownloaders()[0].retries, Res::kSyncRetries);
    // One first attempt plus kSyncRetries further ones, hence the <=. The bound also ends the loop
    // if the failure is never reported.
    for (int attempt = 0; attempt <= Res::kSyncRetries && finished.empty(); ++attempt) fish_->Step();
    EXPECT_EQ(finished, std::vector<bool>{false});
}

TEST_F(ResTest, SizesOfTwoGibibytesAndMoreAreReportedWhole) {
    // The shift is done in 64 bits because 3 << 30 = 3221225472 does not fit an int; cut to 32
    // bits it would read as -1073741824.
    const int64_t big = int64_t{3} << 30;  // 3 GiB: its low 32 bits read as a negative int
    fish_->AddRemoteFile("movie", {"cinema"}, big);
    // The poster has no tag, so only its location can select it; the sums below show that
    // locations and tags are added together.
    fish_->AddRemoteFile("Assets/GameRes/Extra/poster", {}, 5);
    EXPECT_EQ(Res::CheckGroups({}, {"cinema"}), big);
    EXPECT_EQ(Res::GetDownloadTotalSize({"Assets/GameRes/Extra/poster"}, {"cinema"}), big + 5);
    EXPECT_EQ(Res::GetDownloadTotalSize({}, {}), 0);
    EXPECT_EQ(Res::GetNeedDownloadTotalSize("FishPackage"), big + 5);
    EXPECT_EQ(Res::GetNeedDownloadTotalSize("NoSuchPackage"), 0);
    // Runs before the SyncResources call below, so it covers the downloaders made for size queries
    // alone, which use limits of their own.
    for (const auto& limits : fish_->createdDownloaders()) {
        EXPECT_EQ(limits.maxParallel, 99);
        EXPECT_EQ(limits.retries, 1);
        EXPECT_EQ(limits.timeoutSec, 60);
    }
    EXPECT_EQ(Res::SyncResources(nullptr, nullptr, {"cinema"}, {"Assets/GameRes/Extra/poster"}), big + 5);
}

TEST_F(ResTest, WithoutAFishPackageASyncFails) {
    AssetPackages::Reset();
    std::vector<bool> finished;
    // The size 0 is the same as for a sync with nothing to do; only the callback's false tells the
    // failure apart.
    EXPECT_EQ(Res::SyncGroups(nullptr, [&](bool ok) { finished.push_back(ok); }, {"a"}), 0);
    EXPECT_EQ(finished, std::vector<bool>{false});
    EXPECT_EQ(Res::CheckGroups({"x"}, {"a"}), 0);
}

TEST(ResTagsTest, TagString) {
    EXPECT_EQ(Res::GetTagString({"a", "b"}), "a-b");
    EXPECT_EQ(Res::GetTagString({"a"}), "a");
    EXPECT_EQ(Res::GetTagString({}), "");
}

}  // namespace
}  // namespace fishing
