#pragma once
// Configuration tests read the sample content of content/packages/BasePackage, with single texts replaced or
// removed per test.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "fishing/foundation/config/AchievementTables.h"
#include "fishing/foundation/config/Config.h"
#include "fishing/foundation/config/ConfigLanguageLocalize.h"
#include "fishing/foundation/config/ConfigText.h"
#include "platform/core/Debug.h"

namespace fishing::testing {

inline std::string SampleContentDir() {
    return (std::filesystem::path(__FILE__).parent_path() / "../../../content/packages/BasePackage").lexically_normal().string();
}

class ConfigFixture : public ::testing::Test {
protected:
    void SetUp() override {
        auto folder = ConfigText::Folder(SampleContentDir());
        ConfigText::Install([this, folder](std::string_view path) -> std::optional<std::string> {
            if (auto it = overrides_.find(std::string(path)); it != overrides_.end()) return it->second;
            return folder(path);
        });
    }

    void TearDown() override {
        Config::Clear();
        Config::InstallBattleLoaders({});
        ConfigAchievementFish::ResetInstance();
        ConfigAchievementCareer::ResetInstance();
        ConfigAchievementActivity::ResetInstance();
        ConfigLanguageLocalize::ResetInstance();
        ConfigLanguageLocalize::SetLanguageSource(nullptr);
        ConfigText::Reset();
    }

    // Replaces a table's text (nullopt: the table is missing).
    void Override(std::string_view table, std::optional<std::string> text) {
        overrides_[ConfigText::AssetPath(table)] = std::move(text);
    }

    // Init on the sample content, with its log lines captured.
    void InitQuietly() {
        engine::Debug::Capture capture;
        Config::Init();
    }

    std::map<std::string, std::optional<std::string>> overrides_;
};

}  // namespace fishing::testing
