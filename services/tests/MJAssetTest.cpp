// The hall asset facade over the packed sample "MjPackage", in editor simulation.
#include <gtest/gtest.h>

#include <filesystem>

#include "framework/assets/AtlasManager.h"
#include "framework/hooks/AudioAssetsHook.h"
#include "platform/assets/AudioClip.h"
#include "platform/assets/Sprite.h"
#include "platform/assets/SpriteAtlas.h"
#include "platform/assets/SpriteAtlasManager.h"
#include "platform/assets/TextAsset.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/packages/PackageBuilder.h"
#include "platform/packages/ResourcePackage.h"
#include "platform/testing/EngineTest.h"
#include "services/assets/MJAsset.h"

#include <algorithm>

#include "framework/utils/Util.h"

namespace fs = std::filesystem;

namespace services {
namespace {

using engine::EOperationStatus;

// The sample packages installed beside the test program (build/share/...).
std::string SamplePackages() {
    // Linux only: /proc/self/exe links to the running program. The first parent_path drops the
    // file name and the second its folder, which leads to the build root whatever the working
    // directory is.
    return (fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "share/gamehall/content/packages").string();
}

// Packs the sample anew for each test and brings the package up, but leaves InitAsset to the
// tests, because the first one checks the facade without it.
class MJAssetTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        std::string error;
        const fs::path out = root() / "packed";
        auto m = engine::PackageBuilder::BuildPackage(SamplePackages() + "/MjPackage", out.string(), &error);
        ASSERT_TRUE(m) << error;
        engine::PackageSystem::Initialize();
        auto* p = engine::PackageSystem::CreatePackage("MjPackage");
        auto params = std::make_shared<engine::EditorSimulateModeParameters>();
        // The manifest's file name contains the version, so it is made from the manifest that was
        // just built.
        params->SimulateManifestFilePath = (out / engine::PackageManifest::ManifestFileName("MjPackage", m->packageVersion)).string();
        auto init = p->InitializeAsync(params);
        // Initialisation is asynchronous and needs frames to move on; its status means nothing
        // before them.
        Frames(2);
        ASSERT_EQ(init->Status(), EOperationStatus::Succeed) << init->Error();
        // Set last, so it stays null if an earlier step failed. A fatal failure in SetUp also
        // keeps the test body from running.
        package_ = p;
    }

    engine::ResourcePackage* package_ = nullptr;
};

TEST_F(MJAssetTest, CallsBeforeInitAssetAreIgnored) {
    bool called = false;
    MJAsset::LoadPrefab("Assets/GameRes/Prefabs/HallPanel.prefab", [&](engine::GameObject*, const MJAsset::Handle&) { called = true; }, false);
    MJAsset::LoadAssetObject("Assets/Version/version.json", [&](const MJAsset::Handle&) { called = true; }, false);
    MJAsset::LoadSprite("Assets/GameRes/Atlas/hall.png", [&](engine::Sprite*) { called = true; });
    EXPECT_EQ(MJAsset::LoadAssetObject("Assets/Version/version.json", false), nullptr);
    EXPECT_FALSE(MJAsset::LoadBytes("Assets/Version/version.json"));
    MJAsset::ClearAll();
    // The frames give a wrongly started load the time to call back; without them the check of
    // called would prove nothing. The bundle count shows that the package was not touched either.
    Frames(3);
    EXPECT_FALSE(called);
    EXPECT_EQ(MJAsset::cacheHandleCount() + MJAsset::keepHandleCount(), 0u);
    EXPECT_EQ(package_->LoadedBundleCount(), 0u);
}

TEST_F(MJAssetTest, LoadsRecordTheirHandlesButLoadBytesLeavesNone) {
    MJAsset::InitAsset();
    auto bytes = MJAsset::LoadBytes("Assets/GameRes/Tables/shop.bytes");
    ASSERT_TRUE(bytes);
    // The length 12 (4 + 3 + 5) is needed, since a plain literal would end at the zero byte after
    // "shop". The check shows that bytes after a zero survive the load.
    EXPECT_EQ(std::string(bytes->begin(), bytes->end()), std::string("shop\0\1\2table", 12));
    EXPECT_EQ(MJAsset::cacheHandleCount() + MJAsset::keepHandleCount(), 0u);

    // The last argument picks the list that holds the handle: false the cache list, which
    // ClearMemory empties, true the keep list, which only ClearAll empties.
    auto* text = dynamic_cast<engine::TextAsset*>(MJAsset::LoadAssetObject("Assets/Version/version.json", false));
    ASSERT_NE(text, nullptr);
    EXPECT_NE(text->text().find("1.0.0"), std::string::npos);
    EXPECT_NE(MJAsset::LoadAssetObject("Assets/Lua/main.lua", true), nullptr);
    // An empty path gives null and records no handle, so the counts below stay at one each.
    EXPECT_EQ(MJAsset::LoadAssetObject("", true), nullptr);
    EXPECT_EQ(MJAsset::cacheHandleCount(), 1u);
    EXPECT_EQ(MJAsset::keepHandleCount(), 1u);
}

TEST_F(MJAssetTest, FailedLoadsLogRecordTheirHandleAndCallNoHandler) {
    MJAsset::InitAsset();
    engine::Debug::Capture cap;
    int called = 0;
    MJAsset::LoadPrefab("Assets/None.prefab", [&](engine::GameObject*, const MJAsset::Handle&) { ++called; }, false);
    MJAsset::LoadAssetObject("Assets/None.txt", [&](const MJAsset::Handle&) { ++called; }, true);
    MJAsset::LoadSprite("Assets/None.png", [&](engine::Sprite*) { ++called; });
    EXPECT_EQ(MJAsset::LoadAssetObject("Assets/Gone.txt", false), nullptr);
    EXPECT_FALSE(MJAsset::LoadBytes("Assets/Gone.bytes"));
    Frames(3);
    EXPECT_EQ(called, 0);
    EXPECT_TRUE(cap.Contains(engine::LogType::Error, "加载预制体资源失败 : Assets/None.prefab"));
    EXPECT_TRUE(cap.Contains(engine::LogType::Error, "加载资源失败 : Assets/None.txt"));
    EXPECT_TRUE(cap.Contains(engine::LogType::Error, "加载Sprite资源失败 : Assets/None.png"));
    EXPECT_TRUE(cap.Contains(engine::LogType::Error, "加载资源失败 : Assets/Gone.txt"));
    EXPECT_TRUE(cap.Contains(engine::LogType::Error, "加载资源失败 : Assets/Gone.bytes"));
    // The three are the prefab, the sprite and Gone.txt. None.txt was asked for with true and is
    // the one in the keep list.
    EXPECT_EQ(MJAsset::cacheHandleCount(), 3u);  // LoadBytes keeps none
    EXPECT_EQ(MJAsset::keepHandleCount(), 1u);
}

TEST_F(MJAssetTest, LoadPrefabNamesTheCopyAfterTheFileAndPassesNullForOtherAssets) {
    MJAsset::InitAsset();
    engine::GameObject* copy = nullptr;
    // A marker address that is not read through. It separates a handler called with null from one
    // that was not called.
    engine::GameObject* other = reinterpret_cast<engine::GameObject*>(1);
    MJAsset::Handle otherHandle;
    MJAsset::LoadPrefab("Assets/GameRes/Prefabs/HallPanel.prefab", [&](engine::GameObject* go, const MJAsset::Handle&) { copy = go; }, false);
    // The JSON file loads well but is no prefab. The handler still runs, with a null object and a
    // handle through which the loaded asset can be reached.
    MJAsset::LoadPrefab("Assets/GameRes/Tables/item.json",
                        [&](engine::GameObject* go, const MJAsset::Handle& h) {
                            other = go;
                            otherHandle = h;
                        },
                        false);
    Frames(3);
    ASSERT_NE(copy, nullptr);
    // The copy takes the file's name without folder and ending, which scripts and GameObject::Find
    // rely on for paths such as "HallPanel/Buttons/Ok".
    EXPECT_EQ(copy->name(), "HallPanel");
    EXPECT_NE(engine::GameObject::Find("HallPanel/Buttons/Ok"), nullptr);
    EXPECT_EQ(other, nullptr);
    ASSERT_TRUE(otherHandle);
    EXPECT_NE(otherHandle->AssetObject(), nullptr);
}

TEST_F(MJAssetTest, LoadSpriteGivesTheSpriteOrNull) {
    MJAsset::InitAsset();
    engine::Sprite* sprite = nullptr;
    int calls = 0;
    // Set to a marker address, as null is the expected answer and could not be told from no call.
    engine::Sprite* notSprite = reinterpret_cast<engine::Sprite*>(1);
    MJAsset::LoadSprite("Assets/GameRes/Atlas/hall.png", [&](engine::Sprite* s) { sprite = s, ++calls; });
    MJAsset::LoadSprite("Assets/Version/version.json", [&](engine::Sprite* s) { notSprite = s, ++calls; });
    Frames(3);
    EXPECT_EQ(calls, 2);
    EXPECT_NE(sprite, nullptr);
    EXPECT_EQ(notSprite, nullptr);
    // The JSON file gave no sprite, yet its load succeeded, so its handle is recorded as well and
    // waits for ClearMemory.
    EXPECT_EQ(MJAsset::cacheHandleCount(), 2u);
}

TEST_F(MJAssetTest, ClearMemoryReleasesTheCacheListAndClearAllBothThenLoadsWorkAgain) {
    MJAsset::InitAsset();
    int gcRuns = 0;
    MJAsset::SetLuaGC([&] { ++gcRuns; });
    ASSERT_NE(MJAsset::LoadAssetObject("Assets/Version/version.json", false), nullptr);
    ASSERT_NE(MJAsset::LoadAssetObject("Assets/Lua/main.lua", true), nullptr);
    // The two assets lie in different bundles, so each release can be seen in the count.
    EXPECT_EQ(package_->LoadedBundleCount(), 2u);
    MJAsset::ClearMemory();
    EXPECT_EQ(MJAsset::cacheHandleCount(), 0u);
    EXPECT_EQ(MJAsset::keepHandleCount(), 1u);
    EXPECT_EQ(package_->LoadedBundleCount(), 1u);  // the kept one stays loaded
    // ClearMemory releases handles at once but puts the Lua collection off; it has run by a
    // quarter of a second later, and just once.
    EXPECT_EQ(gcRuns, 0);
    engine::Engine::Advance(0.25);
    EXPECT_EQ(gcRuns, 1);

    MJAsset::ClearAll();
    EXPECT_EQ(MJAsset::keepHandleCount(), 0u);
    EXPECT_EQ(package_->LoadedBundleCount(), 0u);
    // ClearAll empties both lists without shutting the facade, so a load needs no second
    // InitAsset.
    EXPECT_NE(MJAsset::LoadAssetObject("Assets/Lua/main.lua", true), nullptr);
    EXPECT_EQ(MJAsset::keepHandleCount(), 1u);
}

TEST_F(MJAssetTest, AtlasManagerFindsAndLoadsTheHallAtlases) {
    MJAsset::InitAsset();
    auto* atlases = framework::AtlasManager::Instance();
    atlases->init();
    // Every sample atlas but not the tagged texture, which has no "spriteatlas" in its path.
    EXPECT_EQ(atlases->mappedCount(), 13u);
    EXPECT_EQ(atlases->GetAtlasFullName("hall"), "Assets/GameRes/Atlas/hall.spriteatlas");
    engine::SpriteAtlas* answered = nullptr;
    // The answer arrives during the call, as no frame runs before the check. A request like this
    // does not put the atlas in the manager's cache; PreCachedAtlas below does, and takes frames.
    EXPECT_EQ(engine::SpriteAtlasManager::RequestAtlas("hall", [&](engine::SpriteAtlas* a) { answered = a; }), 1);
    ASSERT_NE(answered, nullptr);
    EXPECT_EQ(answered->spriteCount(), 2u);
    EXPECT_FALSE(atlases->IsCached("Assets/GameRes/Atlas/hall.spriteatlas"));

    bool preloaded = false;
    atlases->PreCachedAtlas("hall", [&] { preloaded = true; });
    Frames(3);
    EXPECT_TRUE(preloaded);
    EXPECT_TRUE(atlases->IsCached("Assets/GameRes/Atlas/hall.spriteatlas"));
    EXPECT_EQ(MJAsset::keepHandleCount(), 1u);  // a preload is a kept load
}

TEST_F(MJAssetTest, ClipLoadsForTheAudioManagersEndOnceWithTheClipOrNull) {
    // InitAsset is what installs the hook. The first check also needs the hook to be gone after
    // earlier tests in the same process.
    EXPECT_FALSE(framework::AudioAssetsHook::Installed());
    MJAsset::InitAsset();
    ASSERT_TRUE(framework::AudioAssetsHook::Installed());
    struct Case {
        const char* path;
        int channels;  // 0: the load fails
        int frequency;
    };
    const Case cases[] = {
        {"Assets/AssetsMJ/ABRes/Audio/Common/button_click_sound.wav", 1, 8000},
        {"Assets/AssetsMJ/ABRes/Audio/Bgm/hall_bgm.ogg", 2, 22050},
        {"Assets/AssetsMJ/ABRes/Audio/Common/none.wav", 0, 0},
        {"", 0, 0},
    };
    for (const auto& c : cases) {
        engine::Debug::Capture cap;
        int calls = 0;
        engine::Object* got = nullptr;
        // Unlike MJAsset's own loads, which call no handler on failure, this one must answer each
        // request once, with null for a missing file and for an empty path.
        framework::AudioAssetsHook::LoadAsync(c.path, [&](engine::Object* asset) {
            ++calls;
            got = asset;
        });
        Frames(3);
        EXPECT_EQ(calls, 1) << c.path;
        auto* clip = dynamic_cast<engine::AudioClip*>(got);
        if (c.channels == 0) {
            EXPECT_EQ(got, nullptr) << c.path;
            continue;
        }
        ASSERT_TRUE(clip) << c.path;
        EXPECT_EQ(clip->channels(), c.channels) << c.path;
        EXPECT_EQ(clip->frequency(), c.frequency) << c.path;
        EXPECT_GT(clip->samples(), 0) << c.path;
    }
}

// The utilities' asset shortcuts reach the hall package through the facade.
TEST_F(MJAssetTest, TheUtilitiesLoadShortcutsHandTheirResultToTheHandler) {
    MJAsset::InitAsset();
    std::vector<std::string> got;
    framework::Util::LoadInstantSceneObject("Assets/GameRes/Prefabs/HallPanel.prefab",
                                            [&](engine::GameObject* go) { got.push_back(go ? go->name() : "null"); });
    framework::Util::LoadInstantSceneObject("Assets/GameRes/Tables/item.json",
                                            [&](engine::GameObject* go) { got.push_back(go ? go->name() : "null"); });
    framework::Util::LoadJsonAssetBundle("Assets/Version/version.json",
                                         [&](const std::string& text) { got.push_back(text.empty() ? "empty" : "text"); });
    // This handler must not run: a missing file is logged and dropped, so "missing" is absent from
    // the expected list although five loads were asked for.
    framework::Util::LoadJsonAssetBundle("Assets/None.txt", [&](const std::string&) { got.push_back("missing"); });
    // The asset is no shader collection, and the handler still runs once the load ends.
    framework::Util::LoadShaderVariant("Assets/Version/version.json", [&] { got.push_back("shader"); });
    Frames(3);
    // Sorted because the order in which the loads finish is not part of the check.
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, (std::vector<std::string>{"HallPanel", "null", "shader", "text"}));
}

}  // namespace
}  // namespace services
