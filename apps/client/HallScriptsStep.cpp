#include "apps/client/HallScriptsStep.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <unistd.h>

#include "apps/client/RunOptions.h"
#include "platform/core/GameObject.h"
#include "platform/core/MonoBehaviour.h"
#include "platform/lua/LuaState.h"
#include "services/lua/GameInterface.h"
#include "services/lua/LuaManager.h"
#include "services/lua/LuaScriptSource.h"

namespace client {

namespace {
// The component the scripts' routines run on.
class LuaHostBehaviour : public engine::MonoBehaviour {
    ENGINE_COMPONENT(LuaHostBehaviour, "LuaHostBehaviour")
};
}  // namespace

std::string HallScriptsStep::DefaultScriptsDir() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return "content/packages/MjPackage/Assets/Lua";
    return (exe.parent_path().parent_path() / "share/gamehall/content/packages/MjPackage/Assets/Lua").lexically_normal().string();
}

bool HallScriptsStep::Start(const std::string& scriptsDir) {
    try {
        services::LuaScriptSource::Install(std::make_shared<services::FolderScriptSource>(scriptsDir, "Assets/Lua/"));
        auto* host = engine::GameObject::Create("LuaHost")->AddComponent<LuaHostBehaviour>();
        services::LuaManager::Instance()->InitLuaManager(host, scriptsDir + "/", false);
        services::GameInterface::Instance()->Init();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "client: the hall scripts did not start: %s\n", e.what());
        Stop();
        return false;
    }
    started_ = true;
    Step("Lua host started on the sample hall scripts " + scriptsDir);
    return true;
}

bool HallScriptsStep::UserInfoReachedScripts() const {
    auto& lua = services::LuaManager::Instance()->lua;
    if (!started_ || !lua) return false;
    auto r = lua->DoString("return require('Data/GameData').connected");
    return !r.empty() && r[0] == engine::Value(true);
}

void HallScriptsStep::Stop() {
    services::GameInterface::Instance()->ClearLuaFunction();
    services::GameInterface::DestorySingle();
    services::LuaManager::Instance()->Close();
    services::LuaManager::DestorySingle();
    services::LuaScriptSource::Install(nullptr);
    started_ = false;
}

}  // namespace client
