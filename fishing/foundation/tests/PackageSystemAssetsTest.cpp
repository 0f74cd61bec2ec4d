// Asset on the client's resource package system: both fishing packages built from folders and
// opened in editor simulation, then the loads the fishing code makes.
#include "fishing/foundation/assets/PackageSystemAssets.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "fishing/foundation/assets/Asset.h"
#include "fishing/foundation/assets/AutoReleaseHandle.h"
#include "fishing/foundation/assets/Res.h"
#include "platform/core/Engine.h"
#include "platform/packages/PackageBuilder.h"
#include "platform/packages/ResourcePackage.h"
#include "platform/testing/EngineTest.h"

namespace fishing {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps line feeds as written on platforms that would translate them, since the tests
// compare exact bytes. The temporary stream closes at the end of the statement, so the file is
// complete before a package is built from it.
void Write(const fs::path& path, const std::string& content) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << content;
}

// Runs the real path from source folder to loaded asset: SetUp writes two content folders, Open
// builds and opens each as a package, and Install then puts Asset on top of them.
class PackageSystemAssetsTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::PackageSystem::Initialize();
        const fs::path base = root() / "content/BasePackage";
        Write(base / "package.json", R"({"version": "1.0.0", "load": "plain", "groups": [
            {"name": "config", "folder": "Assets/GameRes/Config", "tags": ["base"]}]})");
        Write(base / "Assets/GameRes/Config/ct/ct_fish.txt", "id\tname\n1\tshark\n");
        // The manifest sits in BasePackage but names a prefab that lives in FishPackage, so
        // loading "shark" by name needs both packages open.
        Write(base / "Assets/GameRes/Config/PrefabManifest.bytes", "shark\tAssets/GameRes/Fish/shark.prefab\n");
        const fs::path fish = root() / "content/FishPackage";
        Write(fish / "package.json", R"({"version": "1.0.0", "load": "plain", "groups": [
            {"name": "ui", "folder": "Assets/GameRes/UIPanel", "tags": ["base"]},
            {"name": "fish", "folder": "Assets/GameRes/Fish", "tags": ["base"]},
            {"name": "config", "folder": "Assets/GameRes/Config", "tags": ["base"]},
            {"name": "audio", "folder": "Assets/GameRes/Audio_Fmod", "tags": ["audio"], "raw": true}]})");
        // Loaded below as bundle "ui_shop" and asset "Main.prefab": the part after "ui_" is the
        // folder under Prefab.
        Write(fish / "Assets/GameRes/UIPanel/Prefab/shop/Main.prefab", R"({"name": "Main", "children": [{"name": "Title"}]})");
        Write(fish / "Assets/GameRes/Fish/shark.prefab", R"({"name": "shark"})");
        Write(fish / "Assets/GameRes/Config/build.bytes", "1234");
        Write(fish / "Assets/GameRes/Audio_Fmod/Battle.bank", "BANK");
        // Both packages are opened before Install. A failed ASSERT inside Open leaves that helper
        // alone, so SetUp goes on to the next package.
        for (const char* name : {"BasePackage", "FishPackage"}) Open(name);
        PackageSystemAssets::Install();
    }
    void TearDown() override {
        // The fishing layers let go of their state before the base class takes the engine down.
        Asset::Reset();
        Res::Reset();
        AssetPackages::Reset();
        EngineTest::TearDown();
    }

    // Takes a package through its stages in the order they depend on each other: build, create,
    // initialise, ask for the version, then load the manifest of that version. Each stage must
    // have finished before the next begins, which is why each is driven to its end by Run.
    void Open(const std::string& name) {
        std::string error;
        const fs::path out = root() / "served" / name;
        ASSERT_TRUE(engine::PackageBuilder::BuildPackage((root() / "content" / name).string(), out.string(), &error))
            << error;
        auto* p = engine::PackageSystem::CreatePackage(name);
        auto params = std::make_shared<engine::EditorSimulateModeParameters>();
        // The file name contains the version, so "1.0.0" here must match the version in both
        // package.json texts.
        params->SimulateManifestFilePath = (out / engine::PackageManifest::ManifestFileName(name, "1.0.0")).string();
        ASSERT_TRUE(Run(*p->InitializeAsync(params)));
        auto v = p->RequestPackageVersionAsync(true, 10);
        ASSERT_TRUE(Run(*v));
        ASSERT_TRUE(Run(*p->UpdatePackageManifestAsync(v->PackageVersion(), true, 10)));
    }
    // Operations advance only as the engine ticks. The limit of 600 ticks at 1/60 s is about 10
    // simulated seconds, after which an unfinished operation counts as failed instead of hanging
    // the test.
    static bool Run(const engine::PackageOperation& op) {
        for (int i = 0; i < 600 && !op.IsDone(); ++i) engine::Engine::Tick(1.0f / 60.0f);
        return op.Status() == engine::EOperationStatus::Succeed;
    }
};

TEST_F(PackageSystemAssetsTest, TextsTemplatesBytesAndBanks) {
    EXPECT_EQ(Asset::LoadText("ct_fish", "Config"), "id\tname\n1\tshark\n");
    // Config texts can be read before this call, as the line above shows. The prefab name lookup
    // is made after it.
    Asset::InitAsset();
    EXPECT_EQ(Asset::GetPrefabManifestAssetPath("shark"), "Assets/GameRes/Fish/shark.prefab");
    EXPECT_EQ(Asset::LoadByte("build.bytes"), std::vector<uint8_t>({'1', '2', '3', '4'}));

    auto* fishPackage = engine::PackageSystem::GetPackage("FishPackage");
    auto* shop = Asset::LoadPrefab(nullptr, "ui_shop", "Main.prefab");
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->name(), "Main");
    EXPECT_NE(shop->transform()->Find("Title"), nullptr);
    // The prefab written in SetUp has the single child Title, so HandleWatch was added by the
    // load.
    EXPECT_NE(shop->transform()->Find("HandleWatch"), nullptr);
    auto* shark = Asset::LoadPrefab(nullptr, "fish", "shark");
    ASSERT_NE(shark, nullptr);
    EXPECT_EQ(shark->name(), "shark");
    EXPECT_EQ(Asset::LoadPrefabEx(nullptr, "Assets/GameRes/Fish/none.prefab", false), nullptr);

    // Destroyed instances give their templates back: nothing stays loaded after the unload.
    engine::Destroy(shop);
    engine::Destroy(shark);
    // Destroy is carried out during the tick. Unloading before it would find the templates still
    // in use and the bundle count would not reach 0.
    engine::Engine::Tick(1.0f / 60.0f);
    Asset::UnloadUnusedAsets();
    EXPECT_EQ(fishPackage->LoadedBundleCount(), 0u);

    auto bank = Asset::LoadFmodObject("Battle");
    ASSERT_TRUE(bank->IsValid());
    EXPECT_EQ(bank->GetBytes(), std::vector<uint8_t>({'B', 'A', 'N', 'K'}));
    // A bank has no scene object whose destruction could give it back, so the caller releases it.
    bank->Release();
    // A missing bank gives a handle that reports itself invalid, not a null one, so callers test
    // IsValid.
    EXPECT_FALSE(Asset::LoadFmodObject("Gone")->IsValid());
}

TEST_F(PackageSystemAssetsTest, NothingToDownloadFinishesAtOnce) {
    std::vector<bool> finished;
    // With nothing to fetch, the call returns 0 and has already run the callback with true when it
    // returns. No tick is needed before the next check.
    EXPECT_EQ(Res::SyncGroups(nullptr, [&](bool ok) { finished.push_back(ok); }, {"audio"}), 0);
    EXPECT_EQ(finished, std::vector<bool>{true});
    EXPECT_EQ(Res::GetNeedDownloadTotalSize("FishPackage"), 0);
    // Downloads by location are not served yet: they fail rather than claim success.
    Res::SyncResources(nullptr, [&](bool ok) { finished.push_back(ok); }, {}, {"Assets/GameRes/Fish/shark.prefab"});
    // The list keeps the true from SyncGroups, and the second entry is the failure. It too arrives
    // within the call.
    EXPECT_EQ(finished, (std::vector<bool>{true, false}));
}

}  // namespace
}  // namespace fishing
