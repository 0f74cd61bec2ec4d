#include "fishing/foundation/assets/Asset.h"

#include <gtest/gtest.h>

#include <fstream>
#include <stdexcept>

#include "fishing/foundation/assets/AutoReleaseHandle.h"
#include "fishing/foundation/assets/PrefabManifest.h"
#include "fishing/foundation/tests/AssetFixture.h"
#include "platform/core/Debug.h"
#include "platform/core/Engine.h"

namespace fishing {
namespace {

using AssetTest = testing::AssetFixture;

TEST_F(AssetTest, TextFolderRuleByName) {
    struct Case {
        const char* name;
        const char* path;
    } cases[] = {
        {"fishes", "Assets/GameRes/Config/fishes"},
        {"path", "Assets/GameRes/Config/path"},
        {"prefab_atlas", "Assets/GameRes/Config/prefab_atlas"},
        {"prefab_bundle", "Assets/GameRes/Config/prefab_bundle"},
        {"ct_fish", "Assets/GameRes/Config/ct/ct_fish"},
        {"cj_public", "Assets/GameRes/Config/json/cj_public"},
        {"track_01", "Assets/GameRes/Config/tracks/track_01"},
        {"fishes2", "Assets/GameRes/Config/tracks/fishes2"},
        {"CT_fish", "Assets/GameRes/Config/tracks/CT_fish"},
    };
    for (const auto& c : cases) EXPECT_EQ(Asset::TextAssetPath(c.name, "Config"), c.path) << c.name;
}

TEST_F(AssetTest, TextFromTheBasePackageFolderAndHandleGivenBack) {
    std::filesystem::create_directories(root() / "base/Assets/GameRes/Config/ct");
    std::ofstream(root() / "base/Assets/GameRes/Config/ct/ct_fish.txt") << "id\tname\n1\ta\n";
    auto text = Asset::LoadText("ct_fish", "Config");
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(*text, "id\tname\n1\ta\n");
    EXPECT_EQ(base_->liveHandles(), 0);
}

TEST_F(AssetTest, MissingTextOrBytesLogTheirPathAndGiveNone) {
    InitWithManifest("a\tb");
    engine::Debug::Capture capture;
    EXPECT_FALSE(Asset::LoadText("ct_none", "Config").has_value());
    EXPECT_TRUE(capture.Contains(engine::LogType::Error, "加载配置资源失败 : Assets/GameRes/Config/ct/ct_none"));
    // Bytes come from the fish package, not the base package.
    base_->AddText("Assets/GameRes/Config/build.bytes", "x");
    EXPECT_FALSE(Asset::LoadByte("build.bytes").has_value());
    fish_->AddText("Assets/GameRes/Config/build.bytes", "42");
    EXPECT_EQ(Asset::LoadByte("build.bytes"), std::vector<uint8_t>({'4', '2'}));
    EXPECT_EQ(fish_->liveHandles(), 0);
}

TEST_F(AssetTest, FolderLocationsStayInsideTheFolder) {
    std::filesystem::create_directories(root() / "base");
    std::ofstream(root() / "secret.txt") << "no";
    EXPECT_FALSE(base_->CheckLocationValid("../secret.txt"));
    EXPECT_FALSE(base_->CheckLocationValid((root() / "secret.txt").string()));
}

TEST_F(AssetTest, BundleNameRules) {
    struct Case {
        const char* bundle;
        const char* prefab;
        const char* path;  // null: the name matches no rule
    } cases[] = {
        {"ui_shop", "Main", "Assets/GameRes/UIPanel/Prefab/shop/Main"},
        {"ui_wing", "W1", "Assets/GameRes/Wings/Prefab/W1"},
        {"wings", "W1", "Assets/GameRes/Wings/Prefab/W1"},
        {"ui_shop_ui_gift", "P", "Assets/GameRes/UIPanel/Prefab/shop_gift/P"},
        {"ui_", "P", "Assets/GameRes/UIPanel/Prefab//P"},
        {"cannon", "C7", "Assets/GameRes/Cannon/Prefab/C7"},
        {"Assets/GameRes/Misc", "X", "Assets/GameRes/Misc/X"},
        {"cannons", "C7", nullptr},
        {"UI_shop", "Main", nullptr},
        {"", "Main", nullptr},
    };
    for (const auto& c : cases) {
        if (c.path) {
            EXPECT_EQ(Asset::GeneralPrefabPath(c.bundle, c.prefab), c.path) << c.bundle;
            continue;
        }
        try {
            Asset::LoadPrefab(nullptr, c.bundle, c.prefab);
            ADD_FAILURE() << "no error for " << c.bundle;
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(std::string(e.what()), std::string("无效的BundleName：") + c.bundle);
        }
    }
}

TEST_F(AssetTest, FishAndEffectBundlesGoThroughTheManifest) {
    InitWithManifest("shark\tAssets/GameRes/Fish/Prefab/shark_01.prefab\nboom\tAssets/GameRes/Effect/boom.prefab\n");
    AddTemplate("Assets/GameRes/Fish/Prefab/shark_01.prefab");
    AddTemplate("Assets/GameRes/Effect/boom.prefab");
    // Only the beginning is compared: "fishing_x" is a fish bundle.
    for (const char* bundle : {"fish", "fishing_x", "effect_big"}) {
        auto* go = Asset::LoadPrefab(nullptr, bundle, bundle[0] == 'e' ? "boom" : "shark");
        ASSERT_NE(go, nullptr) << bundle;
        EXPECT_EQ(go->name(), bundle[0] == 'e' ? "boom" : "shark_01");
    }
    engine::Debug::Capture capture;
    EXPECT_EQ(Asset::LoadPrefab(nullptr, "fish", "whale"), nullptr);
    EXPECT_TRUE(capture.Contains(engine::LogType::Warning, "Not found mapping fish or effect prefab : whale"));
    EXPECT_EQ(Asset::LoadPrefab(nullptr, "ui_shop", ""), nullptr);
    EXPECT_TRUE(capture.Contains(engine::LogType::Warning,
                                 "LoadPrefabNew : prefab name is null or empty. Bundle name : ui_shop"));
    EXPECT_EQ(Asset::LoadEffectFishPrefab(nullptr, "boom")->name(), "boom");
}

TEST_F(AssetTest, AnInstanceHoldsItsTemplateUntilItIsDestroyed) {
    InitWithManifest("a\tb");
    fish_->AddPrefab("Assets/GameRes/UIPanel/Prefab/shop/Main.prefab", [](engine::Transform* parent) {
        auto* go = engine::GameObject::Create("(instance)", parent);
        go->transform()->set_localPosition({1, 2, 3});
        return go;
    });
    auto* parent = engine::GameObject::Create("canvas");
    parent->transform()->set_localPosition({10, 0, 0});
    auto* go = Asset::LoadPrefab(parent->transform(), "ui_shop", "Main.prefab");
    ASSERT_NE(go, nullptr);
    EXPECT_EQ(go->name(), "Main");
    EXPECT_EQ(go->transform()->parent(), parent->transform());
    EXPECT_EQ(go->transform()->localPosition(), engine::Vector3(1, 2, 3));  // laid out as the template
    engine::Transform* watch = go->transform()->Find("HandleWatch");
    ASSERT_NE(watch, nullptr);
    auto* release = watch->gameObject()->GetComponent<AutoReleaseHandle>();
    ASSERT_NE(release, nullptr);
    ASSERT_TRUE(release->Handle);
    EXPECT_TRUE(release->Handle->IsValid());
    EXPECT_EQ(fish_->liveHandles(), 1);

    engine::Destroy(go);
    Frames(1);
    EXPECT_EQ(fish_->liveHandles(), 0);
}

TEST_F(AssetTest, UnknownTemplatePathWithAndWithoutWarning) {
    InitWithManifest("a\tb");
    engine::Debug::Capture capture;
    EXPECT_EQ(Asset::LoadPrefabEx(nullptr, "Assets/GameRes/none.prefab", false), nullptr);
    EXPECT_TRUE(capture.Entries().empty());
    EXPECT_EQ(Asset::LoadPrefabEx(nullptr, "Assets/GameRes/none.prefab", true), nullptr);
    EXPECT_TRUE(capture.Contains(engine::LogType::Error, "加载预制体资源失败 : Assets/GameRes/none.prefab"));
    EXPECT_EQ(fish_->liveHandles(), 0);

    // A template that gives no instance gives its handle back.
    fish_->AddPrefab("Assets/GameRes/empty.prefab", [](engine::Transform*) { return nullptr; });
    EXPECT_EQ(Asset::LoadPrefabEx(nullptr, "Assets/GameRes/empty.prefab"), nullptr);
    EXPECT_EQ(fish_->liveHandles(), 0);
}

TEST_F(AssetTest, FishPackageLoadsNeedInitAsset) {
    AddTemplate("Assets/GameRes/Cannon/Prefab/C1");
    engine::Debug::Capture capture;
    EXPECT_EQ(Asset::LoadPrefab(nullptr, "cannon", "C1"), nullptr);
    EXPECT_TRUE(capture.Contains(engine::LogType::Error, "加载预制体资源失败 : Assets/GameRes/Cannon/Prefab/C1"));
    Asset::UnloadUnusedAsets();
    EXPECT_EQ(fish_->unloadCalls(), 0);
    InitWithManifest("a\tb");
    EXPECT_NE(Asset::LoadPrefab(nullptr, "cannon", "C1"), nullptr);
    Asset::UnloadUnusedAsets();
    EXPECT_EQ(fish_->unloadCalls(), 1);
}

struct Marker : engine::MonoBehaviour {
    ENGINE_COMPONENT(Marker, "Marker")
};

TEST_F(AssetTest, TypedLoadAddsTheComponentWhenMissing) {
    InitWithManifest("a\tb");
    AddTemplate("Assets/GameRes/Cannon/Prefab/C1");
    auto* marker = Asset::LoadPrefab<Marker>(nullptr, "cannon", "C1");
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->gameObject()->name(), "C1");
    EXPECT_EQ(Asset::LoadPrefab<Marker>(nullptr, "cannon", "C2"), nullptr);
}

TEST_F(AssetTest, FontsStayLoaded) {
    InitWithManifest("a\tb");
    fish_->AddFont("Assets/GameRes/UIPanel/Fnt/gold.fontsettings");
    engine::Object* font = Asset::LoadFnt("gold", "ignored");
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(Asset::LoadFnt("gold"), font);
    EXPECT_EQ(fish_->liveHandles(), 1);  // one hold, however often it is loaded
    engine::Debug::Capture capture;
    EXPECT_EQ(Asset::LoadFnt("silver"), nullptr);
    EXPECT_TRUE(capture.Contains(engine::LogType::Error, "加载字体资源失败 : Assets/GameRes/UIPanel/Fnt/silver.fontsettings"));
}

TEST_F(AssetTest, SoundBanks) {
    EXPECT_EQ(Asset::GetFmodAssetPath("Master_Base"), "Assets/GameRes/Audio_Fmod_Base/Master_Base");
    EXPECT_EQ(Asset::GetFmodAssetPath("Battle"), "Assets/GameRes/Audio_Fmod/Battle");
    EXPECT_EQ(Asset::GetFmodAssetPath("Base_Battle"), "Assets/GameRes/Audio_Fmod/Base_Battle");
    InitWithManifest("a\tb");
    fish_->AddText("Assets/GameRes/Audio_Fmod/Battle", "BANK");
    auto bank = Asset::LoadFmodObject("Battle");
    ASSERT_TRUE(bank && bank->IsValid());
    EXPECT_EQ(bank->GetBytes(), std::vector<uint8_t>({'B', 'A', 'N', 'K'}));
    bank->Release();
    engine::Debug::Capture capture;
    auto missing = Asset::LoadFmodObject("Gone_Base");
    ASSERT_TRUE(missing);  // the handle comes back also when the load failed
    EXPECT_FALSE(missing->IsValid());
    EXPECT_TRUE(capture.Contains(engine::LogType::Error, "加载FMOD资源失败 : Assets/GameRes/Audio_Fmod_Base/Gone_Base"));
}

TEST_F(AssetTest, ManifestLineForms) {
    PrefabManifest manifest;
    manifest.ParseText(
        "// comment\tnot an entry\r\n"
        "single_field_no_tab\r\n"
        "   \t  \n"
        "\n"
        "  shark \tAssets/Fish/shark.prefab\textra field  \r\n"
        "whale\tAssets/Fish/whale.prefab");
    EXPECT_EQ(manifest.Count(), 2u);
    std::string path;
    ASSERT_TRUE(manifest.TryGetValue("shark ", path));  // inner spaces are the name's own
    EXPECT_EQ(path, "Assets/Fish/shark.prefab");
    EXPECT_FALSE(manifest.TryGetValue("// comment", path));
    EXPECT_FALSE(manifest.TryGetValue("single_field_no_tab", path));
    EXPECT_EQ(manifest.GetIncludeNameKeyAssetPaths(""),
              (std::vector<std::string>{"Assets/Fish/shark.prefab", "Assets/Fish/whale.prefab"}));
    EXPECT_EQ(manifest.GetIncludeNameKeyAssetPaths("whale"), (std::vector<std::string>{"Assets/Fish/whale.prefab"}));
    manifest.Release();
    EXPECT_EQ(manifest.Count(), 0u);
    EXPECT_TRUE(manifest.GetIncludeNameKeyAssetPaths("").empty());
}

TEST_F(AssetTest, ManifestFailures) {
    PrefabManifest manifest;
    try {
        manifest.ParseText("a\tA\nb\tB\na\tA2\nc\tC\n");
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Found same prefab name : a");
    }
    std::string path;
    EXPECT_TRUE(manifest.TryGetValue("b", path));  // what came before stays
    EXPECT_FALSE(manifest.TryGetValue("c", path));

    engine::Debug::Capture capture;
    EXPECT_THROW(Asset::InitAsset(), std::runtime_error);  // no manifest
    base_->AddText("Assets/GameRes/Config/PrefabManifest.bytes", "");
    try {
        Asset::InitAsset();
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Failed Parse Assets/GameRes/Config/PrefabManifest.bytes");
    }
}

TEST_F(AssetTest, ManifestLookupsThroughAsset) {
    InitWithManifest("a\tAssets/x/a1\nb\tAssets/y/b1\n");
    EXPECT_EQ(Asset::GetPrefabManifestAssetPath("b"), "Assets/y/b1");
    EXPECT_FALSE(Asset::GetPrefabManifestAssetPath("c").has_value());
    EXPECT_EQ(Asset::GetIncludeNameKeyAssetPaths("").size(), 2u);
    Asset::ReleaseAsset();
    EXPECT_FALSE(Asset::GetPrefabManifestAssetPath("b").has_value());
}

TEST_F(AssetTest, ManifestAtScale) {
    std::string text;
    for (int i = 0; i < 20000; ++i) text += "fish_" + std::to_string(i) + "\tAssets/Fish/f" + std::to_string(i) + "\n";
    InitWithManifest(text);
    EXPECT_EQ(Asset::prefabManifest().Count(), 20000u);
    EXPECT_EQ(Asset::GetPrefabManifestAssetPath("fish_19999"), "Assets/Fish/f19999");
}

}  // namespace
}  // namespace fishing
