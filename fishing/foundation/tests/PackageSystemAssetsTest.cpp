// Asset and Res on the client's resource package system: both fishing packages built from folders
// and opened in editor simulation, then the loads the fishing code makes; and Res's downloads
// from a content server in host mode.
#include "fishing/foundation/assets/PackageSystemAssets.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>

#include "apps/devserver/ContentServer.h"
#include "fishing/foundation/assets/Asset.h"
#include "fishing/foundation/assets/AutoReleaseHandle.h"
#include "fishing/foundation/assets/Res.h"
#include "platform/core/Debug.h"
#include "platform/core/Engine.h"
#include "platform/packages/PackageBuilder.h"
#include "platform/packages/ResourcePackage.h"
#include "platform/testing/EngineTest.h"
#include "platform/web/WebRequest.h"

namespace fishing {
namespace {

namespace fs = std::filesystem;

void Write(const fs::path& path, const std::string& content) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << content;
}

class PackageSystemAssetsTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::PackageSystem::Initialize();
        const fs::path base = root() / "content/BasePackage";
        Write(base / "package.json", R"({"version": "1.0.0", "load": "plain", "groups": [
            {"name": "config", "folder": "Assets/GameRes/Config", "tags": ["base"]}]})");
        Write(base / "Assets/GameRes/Config/ct/ct_fish.txt", "id\tname\n1\tshark\n");
        Write(base / "Assets/GameRes/Config/PrefabManifest.bytes", "shark\tAssets/GameRes/Fish/shark.prefab\n");
        const fs::path fish = root() / "content/FishPackage";
        Write(fish / "package.json", R"({"version": "1.0.0", "load": "plain", "groups": [
            {"name": "ui", "folder": "Assets/GameRes/UIPanel", "tags": ["base"]},
            {"name": "fish", "folder": "Assets/GameRes/Fish", "tags": ["base"]},
            {"name": "config", "folder": "Assets/GameRes/Config", "tags": ["base"]},
            {"name": "audio", "folder": "Assets/GameRes/Audio_Fmod", "tags": ["audio"], "raw": true}]})");
        Write(fish / "Assets/GameRes/UIPanel/Prefab/shop/Main.prefab", R"({"name": "Main", "children": [{"name": "Title"}]})");
        Write(fish / "Assets/GameRes/Fish/shark.prefab", R"({"name": "shark"})");
        Write(fish / "Assets/GameRes/Config/build.bytes", "1234");
        Write(fish / "Assets/GameRes/Audio_Fmod/Battle.bank", "BANK");
        Write(fish / "Assets/GameRes/UIPanel/Fnt/gold.fontsettings", R"({"size": 24})");
        for (const char* name : {"BasePackage", "FishPackage"}) Open(name);
        PackageSystemAssets::Install();
    }
    void TearDown() override {
        Asset::Reset();
        Res::Reset();
        AssetPackages::Reset();
        EngineTest::TearDown();
    }

    void Open(const std::string& name) {
        std::string error;
        const fs::path out = root() / "served" / name;
        ASSERT_TRUE(engine::PackageBuilder::BuildPackage((root() / "content" / name).string(), out.string(), &error))
            << error;
        auto* p = engine::PackageSystem::CreatePackage(name);
        auto params = std::make_shared<engine::EditorSimulateModeParameters>();
        params->SimulateManifestFilePath = (out / engine::PackageManifest::ManifestFileName(name, "1.0.0")).string();
        ASSERT_TRUE(Run(*p->InitializeAsync(params)));
        auto v = p->RequestPackageVersionAsync(true, 10);
        ASSERT_TRUE(Run(*v));
        ASSERT_TRUE(Run(*p->UpdatePackageManifestAsync(v->PackageVersion(), true, 10)));
    }
    static bool Run(const engine::PackageOperation& op) {
        for (int i = 0; i < 600 && !op.IsDone(); ++i) engine::Engine::Tick(1.0f / 60.0f);
        return op.Status() == engine::EOperationStatus::Succeed;
    }
};

TEST_F(PackageSystemAssetsTest, TextsTemplatesBytesAndBanks) {
    EXPECT_EQ(Asset::LoadText("ct_fish", "Config"), "id\tname\n1\tshark\n");
    Asset::InitAsset();
    EXPECT_EQ(Asset::GetPrefabManifestAssetPath("shark"), "Assets/GameRes/Fish/shark.prefab");
    EXPECT_EQ(Asset::LoadByte("build.bytes"), std::vector<uint8_t>({'1', '2', '3', '4'}));

    auto* fishPackage = engine::PackageSystem::GetPackage("FishPackage");
    auto* shop = Asset::LoadPrefab(nullptr, "ui_shop", "Main.prefab");
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->name(), "Main");
    EXPECT_NE(shop->transform()->Find("Title"), nullptr);
    EXPECT_NE(shop->transform()->Find("HandleWatch"), nullptr);
    auto* shark = Asset::LoadPrefab(nullptr, "fish", "shark");
    ASSERT_NE(shark, nullptr);
    EXPECT_EQ(shark->name(), "shark");
    EXPECT_EQ(Asset::LoadPrefabEx(nullptr, "Assets/GameRes/Fish/none.prefab", false), nullptr);

    // Destroyed instances give their templates back: nothing stays loaded after the unload.
    engine::Destroy(shop);
    engine::Destroy(shark);
    engine::Engine::Tick(1.0f / 60.0f);
    Asset::UnloadUnusedAsets();
    EXPECT_EQ(fishPackage->LoadedBundleCount(), 0u);

    auto bank = Asset::LoadFmodObject("Battle");
    ASSERT_TRUE(bank->IsValid());
    EXPECT_EQ(bank->GetBytes(), std::vector<uint8_t>({'B', 'A', 'N', 'K'}));
    bank->Release();
    EXPECT_FALSE(Asset::LoadFmodObject("Gone")->IsValid());
}

TEST_F(PackageSystemAssetsTest, FontsLoadAsFonts) {
    Asset::InitAsset();
    engine::Font* font = Asset::LoadFnt("gold");
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->settings(), R"({"size": 24})");
    EXPECT_EQ(Asset::LoadFnt("gold"), font);
    // Another kind of asset at a font's path is no font.
    engine::Debug::Capture capture;
    EXPECT_EQ(Asset::LoadFntEx("Assets/GameRes/Fish/shark.prefab"), nullptr);
    EXPECT_TRUE(capture.Contains(engine::LogType::Error, "加载字体资源失败 : Assets/GameRes/Fish/shark.prefab"));
}

TEST_F(PackageSystemAssetsTest, NothingToDownloadFinishesAtOnce) {
    std::vector<bool> finished;
    EXPECT_EQ(Res::SyncGroups(nullptr, [&](bool ok) { finished.push_back(ok); }, {"audio"}), 0);
    EXPECT_EQ(finished, std::vector<bool>{true});
    EXPECT_EQ(Res::GetNeedDownloadTotalSize("FishPackage"), 0);
    // The folder holds every file: a location needs nothing either.
    EXPECT_EQ(Res::SyncResources(nullptr, [&](bool ok) { finished.push_back(ok); }, {}, {"Assets/GameRes/Fish/shark.prefab"}),
              0);
    EXPECT_EQ(finished, (std::vector<bool>{true, true}));
}

// Res in host mode: the fish package packed from a folder and served by the stand-in content
// server, with nothing cached yet.
class ResDownloadTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::PackageSystem::Initialize();
        const fs::path fish = root() / "content/FishPackage";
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
        ASSERT_TRUE(Run(*p->InitializeAsync(params)));
        auto v = p->RequestPackageVersionAsync(true, 10);
        ASSERT_TRUE(Run(*v));
        ASSERT_TRUE(Run(*p->UpdatePackageManifestAsync(v->PackageVersion(), true, 10)));
        PackageSystemAssets::Install();
    }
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
        while (!pred()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            engine::WebRequest::WaitForActivity(10);
            engine::Engine::Tick(1.0f / 60.0f);
        }
        return true;
    }
    static bool Run(const engine::PackageOperation& op) {
        return RunUntil([&] { return op.IsDone(); }) && op.Status() == engine::EOperationStatus::Succeed;
    }

    std::unique_ptr<devserver::ContentServer> server_;
};

TEST_F(ResDownloadTest, SyncResourcesFetchesTheLocations) {
    const std::vector<std::string> locations = {"Assets/GameRes/Boss/kraken.prefab", "Assets/GameRes/Audio_Fmod/Battle.bank"};
    const int64_t needed = Res::GetDownloadTotalSize(locations, {});
    EXPECT_GT(needed, 0);
    EXPECT_EQ(Res::CheckGroups(locations, {"base"}), needed + Res::GetDownloadTotalSize({}, {"base"}));

    std::vector<bool> finished;
    float lastFraction = -1;
    EXPECT_EQ(Res::SyncResources([&](float f) { lastFraction = f; }, [&](bool ok) { finished.push_back(ok); }, {},
                                 locations),
              needed);
    ASSERT_TRUE(RunUntil([&] { return !finished.empty(); }));
    EXPECT_EQ(finished, std::vector<bool>{true});
    EXPECT_FLOAT_EQ(lastFraction, 1.0f);
    EXPECT_EQ(Res::GetDownloadTotalSize(locations, {}), 0);
    // Only what the locations hold came: the "base" bundle is still missing.
    EXPECT_GT(Res::GetDownloadTotalSize({}, {"base"}), 0);
    EXPECT_EQ(Res::GetNeedDownloadTotalSize("FishPackage"), Res::GetDownloadTotalSize({}, {"base"}));
}

TEST_F(ResDownloadTest, AnUnknownLocationFailsTheSync) {
    std::vector<bool> finished;
    EXPECT_EQ(Res::GetDownloadTotalSize({"Assets/GameRes/Boss/none.prefab"}, {}), 0);
    EXPECT_EQ(Res::SyncResources(nullptr, [&](bool ok) { finished.push_back(ok); }, {"boss"},
                                 {"Assets/GameRes/Boss/none.prefab"}),
              Res::GetDownloadTotalSize({}, {"boss"}));
    ASSERT_TRUE(RunUntil([&] { return !finished.empty(); }));
    EXPECT_EQ(finished, std::vector<bool>{false});
    // Nothing but an unknown location: no synchronous success either.
    EXPECT_EQ(Res::SyncResources(nullptr, [&](bool ok) { finished.push_back(ok); }, {}, {"Assets/GameRes/none"}), 0);
    EXPECT_EQ(finished.size(), 1u);
    ASSERT_TRUE(RunUntil([&] { return finished.size() == 2; }));
    EXPECT_EQ(finished[1], false);
}

}  // namespace
}  // namespace fishing
