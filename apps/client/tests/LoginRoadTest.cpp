// The login road cleans up on every way out: an error the hall's scripts raise while the road
// runs ends it with no socket thread, stand-in server or script host left behind.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "apps/client/HallScriptsStep.h"
#include "apps/client/Roads.h"
#include "platform/core/Application.h"
#include "services/lua/LuaManager.h"
#include "services/net/SocketConnect.h"

namespace fs = std::filesystem;

namespace {

class LoginRoadTest : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() / ("gamehall-login-road-" + std::to_string(::getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_);
        fs::copy(client::HallScriptsStep::DefaultPackageDir(), root_ / "MjPackage", fs::copy_options::recursive);
        engine::Application::SetPersistentDataPath((root_ / "data").string());
    }
    void TearDown() override {
        engine::Application::Reset();
        fs::remove_all(root_);
    }
    // The scripts' DispatchEvent raises an error on the event that announces the connection.
    void BreakDispatchEvent() {
        const fs::path file = root_ / "MjPackage/Assets/Lua/Data/GameData.lua";
        std::stringstream text;
        text << std::ifstream(file).rdbuf();
        std::string lua = text.str();
        const std::string anchor = "function GameData.DispatchEvent(eventType, ...)\n";
        const auto at = lua.find(anchor);
        ASSERT_NE(at, std::string::npos);
        lua.insert(at + anchor.size(), "    if eventType == \"EVENT_TYPE_SOCKET_SUCCESS\" then error(\"scripts broke\") end\n");
        std::ofstream(file, std::ios::trunc) << lua;
    }

    fs::path root_;
};

TEST_F(LoginRoadTest, AnErrorOfTheScriptsEndsTheRoadAfterItsCleanUp) {
    BreakDispatchEvent();
    client::RunOptions options;
    int rc = -1;
    std::string error;
    try {
        rc = client::RunLoginRoad(options, client::LoginOptions{"", 0, (root_ / "MjPackage").string()});
    } catch (const std::exception& e) {
        error = e.what();
    }
    // Either way the road failed, and nothing it started runs on.
    EXPECT_TRUE(rc == 1 || error.find("scripts broke") != std::string::npos) << rc << " " << error;
    EXPECT_EQ(services::SocketConnect::RunningThreadCount(), 0);
    EXPECT_FALSE(services::LuaManager::HasInstance());
    // The next road starts from a clean client.
    fs::remove_all(root_ / "MjPackage");
    fs::copy(client::HallScriptsStep::DefaultPackageDir(), root_ / "MjPackage", fs::copy_options::recursive);
    EXPECT_EQ(client::RunLoginRoad(options, client::LoginOptions{"", 0, (root_ / "MjPackage").string()}), 0);
}

}  // namespace
