#pragma once
// Test fixture: a clean engine per test, on the virtual clock, with the data folders in a fresh
// temporary directory that is removed afterwards.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/storage/PlayerPrefs.h"

namespace engine::testing {

inline std::filesystem::path MakeTempDir(const std::string& tag) {
    static std::atomic<int> counter{0};
    auto base = std::filesystem::temp_directory_path() /
                ("gamehall-test-" + tag + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(base);
    std::filesystem::create_directories(base);
    return base;
}

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = MakeTempDir("engine");
        Application::SetPersistentDataPath((root_ / "persistent").string());
        Application::SetDataPath((root_ / "data").string());
        Application::SetStreamingAssetsPath((root_ / "data" / "StreamingAssets").string());
        std::filesystem::create_directories(root_ / "persistent");
        Engine::Reset();
    }

    void TearDown() override {
        Engine::Reset();
        PlayerPrefs::Close();
        Application::Reset();
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }

    // Runs n frames of dt seconds on the virtual clock.
    static void Frames(int n, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < n; ++i) Engine::Tick(dt);
    }

    const std::filesystem::path& root() const { return root_; }

private:
    std::filesystem::path root_;
};

}  // namespace engine::testing
