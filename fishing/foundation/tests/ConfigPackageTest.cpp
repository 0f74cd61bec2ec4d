// The configuration read from the base package through the fishing asset access, as the game
// does when no other text source is installed.
#include <gtest/gtest.h>

#include "ConfigFixture.h"
#include "fishing/foundation/assets/Asset.h"
#include "fishing/foundation/assets/FolderPackage.h"
#include "platform/testing/EngineTest.h"

namespace {

using fishing::Config;

// Unlike ConfigFixture, this fixture installs no ConfigText source, so Init has to go through
// AssetPackages. The lookup knows BasePackage alone and gives null for any other name.
class ConfigPackageTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        base_ = std::make_unique<fishing::FolderPackage>("BasePackage", fishing::testing::SampleContentDir());
        fishing::AssetPackages::Install([this](const std::string& name) -> fishing::AssetPackage* {
            return name == "BasePackage" ? base_.get() : nullptr;
        });
    }
    void TearDown() override {
        Config::Clear();
        // The lookup captures this, so it is removed before base_ is destroyed with the fixture.
        fishing::AssetPackages::Reset();
        EngineTest::TearDown();
    }
    std::unique_ptr<fishing::FolderPackage> base_;
};

TEST_F(ConfigPackageTest, TablesComeFromTheBasePackage) {
    {
        engine::Debug::Capture capture;
        Config::Init();
    }
    EXPECT_EQ(Config::GetWeaponName(1), "普通炮");
    EXPECT_EQ(Config::CloudId(), 3);

    // With the packages gone, a second Init has to read the texts again and fail, not carry on
    // with the tables loaded above. The logged path names the text that could not be read.
    fishing::AssetPackages::Reset();
    engine::Debug::Capture capture;
    EXPECT_THROW(Config::Init(), fishing::ConfigLoadError);
    EXPECT_TRUE(capture.Contains(engine::LogType::Error, "加载配置资源失败 : Assets/GameRes/Config/json/cj_public"));
}

}  // namespace
