#pragma once
// The two fishing packages as folders, installed for Asset, with a small template manifest.
#include <memory>
#include <string>

#include "fishing/foundation/assets/Asset.h"
#include "fishing/foundation/assets/FolderPackage.h"
#include "fishing/foundation/assets/Res.h"
#include "platform/testing/EngineTest.h"

namespace fishing::testing {

class AssetFixture : public engine::testing::EngineTest {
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
        Asset::Reset();
        Res::Reset();
        AssetPackages::Reset();
        EngineTest::TearDown();
    }
    void InitWithManifest(const std::string& manifest) {
        base_->AddText("Assets/GameRes/Config/PrefabManifest.bytes", manifest);
        Asset::InitAsset();
    }
    // A template whose instances are plain objects named "(instance)".
    void AddTemplate(const std::string& path) {
        fish_->AddPrefab(path, [](engine::Transform* parent) {
            return engine::GameObject::Create("(instance)", parent);
        });
    }

    std::unique_ptr<FolderPackage> base_, fish_;
};

}  // namespace fishing::testing
