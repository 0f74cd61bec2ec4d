// Res on the client's resource package system in host mode: the fish package packed from a folder
// and served by the stand-in content server, with nothing cached yet.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>

#include "apps/devserver/ContentServer.h"
#include "fishing/foundation/assets/AssetPackage.h"
#include "fishing/foundation/assets/PackageSystemAssets.h"
#include "fishing/foundation/assets/Res.h"
#include "platform/core/Engine.h"
#include "platform/packages/PackageBuilder.h"
#include "platform/packages/ResourcePackage.h"
#include "platform/testing/EngineTest.h"
#include "platform/web/WebRequest.h"

namespace fishing {
namespace {

namespace fs = std::filesystem;

// Creates the missing parent folders first, because an ofstream does not. The stream is a
// temporary, so the file is flushed and closed when the statement ends and the package builder can
// read it straight away.
void Write(const fs::path& path, const std::string& content) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << content;
}

// Every test starts with the manifest in place and the bundles still to be fetched, so the sizes
// that Res reports are real download sizes.
class ResDownloadTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::PackageSystem::Initialize();
        const fs::path fish = root() / "content/FishPackage";
        // Each group has a tag of its own, so a test can ask for content by tag or by location and
        // tell from the size which of the two was counted.
        Write(fish / "package.json", R"({"version": "1.0.0", "load": "plain", "groups": [
            {"name": "fish", "folder": "Assets/GameRes/Fish", "tags": ["base"]},
            {"name": "boss", "folder": "Assets/GameRes/Boss", "tags": ["boss"]},
            {"name": "audio", "folder": "Assets/GameRes/Audio_Fmod", "tags": ["audio"], "raw": true}]})");
        Write(fish / "Assets/GameRes/Fish/shark.prefab", R"({"name": "shark"})");
        Write(fish / "Assets/GameRes/Boss/kraken.prefab", R"({"name": "kraken"})");
        Write(fish / "Assets/GameRes/Audio_Fmod/Battle.bank", "BANK");
        std::string error;
        const fs::path served = root() / "served";
        ASSERT_TRUE(engine::PackageBuilder::BuildPackage(fish.string(), served.string(), &error)) << error;
        server_ = std::make_unique<devserver::ContentServer>(served.string());
        server_->Start();

        auto* p = engine::PackageSystem::CreatePackage("FishPackage");
        auto params = std::make_shared<engine::HostPlayModeParameters>();
        params->RemoteServices = std::make_shared<engine::DefaultRemoteServices>(server_->url(), server_->url());
        // The order is fixed: the package is initialized, then asked for its version, and that
        // version selects the manifest to load. The version operation is kept in v because its
        // result is read after it has finished.
        ASSERT_TRUE(Run(*p->InitializeAsync(params)));
        auto v = p->RequestPackageVersionAsync(true, 10);
        ASSERT_TRUE(Run(*v));
        ASSERT_TRUE(Run(*p->UpdatePackageManifestAsync(v->PackageVersion(), true, 10)));
        PackageSystemAssets::Install();
    }
    // The client side is reset while the content server still runs; the server stops only after
    // that.
    void TearDown() override {
        Res::Reset();
        AssetPackages::Reset();
        engine::Engine::Reset();
        server_->Stop();
        EngineTest::TearDown();
    }

    // Runs frames until the condition holds; false after a minute (a guard against a hang only).
    template <class Pred>
    static bool RunUntil(Pred pred) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        // The condition is tested before the deadline, so one that already holds returns true
        // without running a frame.
        while (!pred()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            engine::WebRequest::WaitForActivity(10);
            // Each tick advances engine time by a fixed 1/60 s however long the wait took, so only
            // the deadline above follows real time.
            engine::Engine::Tick(1.0f / 60.0f);
        }
        return true;
    }
    // A failed operation also counts as done, hence the status check. After a timeout the && skips
    // that check and the result is false.
    static bool Run(const engine::PackageOperation& op) {
        return RunUntil([&] { return op.IsDone(); }) && op.Status() == engine::EOperationStatus::Succeed;
    }

    std::unique_ptr<devserver::ContentServer> server_;
};

TEST_F(ResDownloadTest, SyncResourcesFetchesTheLocations) {
    // One location from the boss group and one from the raw audio group; neither carries the
    // "base" tag.
    const std::vector<std::string> locations = {"Assets/GameRes/Boss/kraken.prefab", "Assets/GameRes/Audio_Fmod/Battle.bank"};
    const int64_t needed = Res::GetDownloadTotalSize(locations, {});
    EXPECT_GT(needed, 0);
    // The locations and the "base" group share no bundle, so the combined size must be the plain
    // sum of both.
    EXPECT_EQ(Res::CheckGroups(locations, {"base"}), needed + Res::GetDownloadTotalSize({}, {"base"}));

    std::vector<bool> finished;
    // Starts at -1, which no progress report would give, so the 1.0 expected later proves that the
    // progress callback ran.
    float lastFraction = -1;
    // The size to fetch is returned at once, while the result comes through the finish callback in
    // a later frame. Results go into a vector so that a second callback would show up too.
    EXPECT_EQ(Res::SyncResources([&](float f) { lastFraction = f; }, [&](bool ok) { finished.push_back(ok); }, {},
                                 locations),
              needed);
    ASSERT_TRUE(RunUntil([&] { return !finished.empty(); }));
    EXPECT_EQ(finished, std::vector<bool>{true});
    EXPECT_FLOAT_EQ(lastFraction, 1.0f);
    EXPECT_EQ(Res::GetDownloadTotalSize(locations, {}), 0);
    // Only what the locations hold came: the "base" bundle is still missing.
    EXPECT_GT(Res::GetDownloadTotalSize({}, {"base"}), 0);
    // With the boss and audio bundles cached, what the whole package still lacks is exactly the
    // "base" part.
    EXPECT_EQ(Res::GetNeedDownloadTotalSize("FishPackage"), Res::GetDownloadTotalSize({}, {"base"}));
}

TEST_F(ResDownloadTest, AnUnknownLocationFailsTheSync) {
    std::vector<bool> finished;
    // A location the manifest does not know adds nothing to the size, so a size of 0 does not by
    // itself mean that everything is present.
    EXPECT_EQ(Res::GetDownloadTotalSize({"Assets/GameRes/Boss/none.prefab"}, {}), 0);
    // The returned size is that of the "boss" tag alone, yet the one bad location makes the whole
    // sync report false.
    EXPECT_EQ(Res::SyncResources(nullptr, [&](bool ok) { finished.push_back(ok); }, {"boss"},
                                 {"Assets/GameRes/Boss/none.prefab"}),
              Res::GetDownloadTotalSize({}, {"boss"}));
    ASSERT_TRUE(RunUntil([&] { return !finished.empty(); }));
    EXPECT_EQ(finished, std::vector<bool>{false});
    // Nothing but an unknown location: no synchronous success either.
    EXPECT_EQ(Res::SyncResources(nullptr, [&](bool ok) { finished.push_back(ok); }, {}, {"Assets/GameRes/none"}), 0);
    // Still one entry right after the call: even with nothing to download, the second result is
    // delivered from a later frame.
    EXPECT_EQ(finished.size(), 1u);
    ASSERT_TRUE(RunUntil([&] { return finished.size() == 2; }));
    EXPECT_EQ(finished[1], false);
}

}  // namespace
}  // namespace fishing
