/*
 * Checks how Asset turns a text name into a location and reads it through AssetPackages, with two
 * FolderPackages over a temporary root standing for the base and fish packages. The installed
 * lookup hands out raw pointers to packages the fixture owns, so it lives only between SetUp and
 * TearDown. LoadText is served by the base package and LoadByte by the fish package, which is why
 * the tests put files in one or the other.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "fishing/foundation/assets/Asset.h"
#include "fishing/foundation/assets/FolderPackage.h"
#include "platform/core/Debug.h"
#include "platform/testing/EngineTest.h"

namespace fishing {
namespace {

class AssetTextTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        base_ = std::make_unique<FolderPackage>("BasePackage", root() / "base");
        fish_ = std::make_unique<FolderPackage>("FishPackage", root() / "fish");
        AssetPackages::Install([this](const std::string& name) -> AssetPackage* {
            if (name == "BasePackage") return base_.get();
            if (name == "FishPackage") return fish_.get();
            return nullptr;
        });
    }
    void TearDown() override {
        // The lookup captures this and points into base_ and fish_, so it is taken out while the
        // fixture still exists.
        AssetPackages::Reset();
        EngineTest::TearDown();
    }
    std::unique_ptr<FolderPackage> base_, fish_;
};

// The listed names match whole and the ct_ prefix matches by case: fishes2 and CT_fish both fall
// through to the tracks folder.
TEST_F(AssetTextTest, FolderRuleByName) {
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

TEST_F(AssetTextTest, TextFromTheBasePackageFolderAndHandleGivenBack) {
    std::filesystem::create_directories(root() / "base/Assets/GameRes/Config/ct");
    std::ofstream(root() / "base/Assets/GameRes/Config/ct/ct_fish.txt") << "id\tname\n1\ta\n";
    // The location built from the name has no extension, yet it finds ct_fish.txt.
    auto text = Asset::LoadText("ct_fish", "Config");
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(*text, "id\tname\n1\ta\n");
    // A count above 0 would mean LoadText kept its handle after copying the text out.
    EXPECT_EQ(base_->liveHandles(), 0);
}

TEST_F(AssetTextTest, MissingTextLogsItsPathAndGivesNone) {
    engine::Debug::Capture capture;
    EXPECT_FALSE(Asset::LoadText("ct_none", "Config").has_value());
    EXPECT_TRUE(capture.Contains(engine::LogType::Error, "加载配置资源失败 : Assets/GameRes/Config/ct/ct_none"));
    // Bytes come from the fish package, not the base package.
    base_->AddText("Assets/GameRes/Config/build.bytes", "x");
    EXPECT_FALSE(Asset::LoadByte("build.bytes").has_value());
    fish_->AddText("Assets/GameRes/Config/build.bytes", "42");
    EXPECT_EQ(Asset::LoadByte("build.bytes"), std::vector<uint8_t>({'4', '2'}));
}

TEST_F(AssetTextTest, FolderLocationsStayInsideTheFolder) {
    std::filesystem::create_directories(root() / "base");
    // The file really exists outside base, so a false below comes from the folder boundary and not
    // from a missing file.
    std::ofstream(root() / "secret.txt") << "no";
    EXPECT_FALSE(base_->CheckLocationValid("../secret.txt"));
    // An absolute path needs its own check, since joining one to a folder with std::filesystem
    // drops the folder.
    EXPECT_FALSE(base_->CheckLocationValid((root() / "secret.txt").string()));
}

}  // namespace
}  // namespace fishing
