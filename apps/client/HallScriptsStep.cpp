/*
 * Packs a package folder, opens the result in editor simulation and runs the Lua host on it. The
 * calls go Open(), then Ready() polled from a frame loop, then Start(), and Stop() at the end.
 * init_ carries the pending open from Open() to Ready(), and failed_ records a failure in the
 * first three so that a polling caller can give up. started_ turns true only once the whole start
 * has gone through, and the destructor stops nothing without it.
 */
#include "apps/client/HallScriptsStep.h"

#include <cstdio>
#include <filesystem>
#include <memory>

#include "apps/client/RunOptions.h"
#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/MonoBehaviour.h"
#include "platform/lua/LuaState.h"
#include "platform/packages/PackageBuilder.h"
#include "platform/packages/PackageManifest.h"
#include "platform/packages/ResourcePackage.h"
#include "services/assets/MJAsset.h"
#include "services/config/Configs.h"
#include "services/lua/GameInterface.h"
#include "services/lua/LuaManager.h"

namespace client {

namespace fs = std::filesystem;

namespace {
// The component the scripts' routines run on.
class LuaHostBehaviour : public engine::MonoBehaviour {
    ENGINE_COMPONENT(LuaHostBehaviour, "LuaHostBehaviour")
};
}  // namespace

std::string HallScriptsStep::DefaultPackageDir() {
    std::error_code ec;
    auto exe = fs::read_symlink("/proc/self/exe", ec);
    // Without a readable link the path is relative, so it depends on the working directory.
    if (ec) return "content/packages/MjPackage";
    // Two parent steps drop the program name and its folder: /opt/x/bin/client gives
    // /opt/x/share/gamehall/content/packages/MjPackage.
    return (exe.parent_path().parent_path() / "share/gamehall/content/packages/MjPackage").lexically_normal().string();
}

HallScriptsStep::~HallScriptsStep() {
    if (!started_) return;
    // A destructor is noexcept by default, so an exception leaving it would end the process.
    try {
        Stop();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "client: stopping the hall scripts failed: %s\n", e.what());
    }
}

bool HallScriptsStep::Open(const std::string& packageDir) {
    const std::string name = services::Configs::PackageName();
    const fs::path out = fs::path(engine::Application::persistentDataPath()) / "hall-package";
    std::string error;
    auto manifest = engine::PackageBuilder::BuildPackage(packageDir, out.string(), &error);
    if (!manifest) {
        std::fprintf(stderr, "client: cannot pack the hall package %s: %s\n", packageDir.c_str(), error.c_str());
        failed_ = true;
        return false;
    }
    engine::PackageSystem::Initialize();
    auto* package = engine::PackageSystem::TryGetPackage(name);
    // A package already registered under this name is reused, and one is created only when none is
    // found.
    if (!package) package = engine::PackageSystem::CreatePackage(name);
    auto params = std::make_shared<engine::EditorSimulateModeParameters>();
    // The manifest's file name contains the version that the build returned, so this path can only
    // be formed after packing.
    params->SimulateManifestFilePath = (out / engine::PackageManifest::ManifestFileName(name, manifest->packageVersion)).string();
    init_ = package->InitializeAsync(params);
    Step("opening the hall package " + name + " " + manifest->packageVersion + " for its scripts");
    return true;
}

// False means either still opening or failed, and Failed() tells the two apart. Testing failed_
// first also keeps the error line from being printed again on each later poll.
bool HallScriptsStep::Ready() {
    if (!init_ || failed_) return false;
    if (init_->Status() == engine::EOperationStatus::Failed) {
        std::fprintf(stderr, "client: the hall package did not open: %s\n", init_->Error().c_str());
        failed_ = true;
        return false;
    }
    return init_->Status() == engine::EOperationStatus::Succeed;
}

bool HallScriptsStep::Start() {
    try {
        services::Configs::resPlayMode = static_cast<int>(services::EPlayMode::HostPlayMode);  // package mode
        // The scripts live across the hall's scene loads, and their loads go through the hall's
        // asset facade.
        auto* hostObject = engine::GameObject::Create("LuaHost");
        engine::DontDestroyOnLoad(hostObject);
        auto* host = hostObject->AddComponent<LuaHostBehaviour>();
        services::MJAsset::InitAsset();
        services::LuaManager::Instance()->InitLuaManager(host, "", false);
        services::GameInterface::Instance()->Init();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "client: the hall scripts did not start: %s\n", e.what());
        // started_ is still false here, so the destructor would skip the clean-up; whatever was
        // set up before the throw is taken down now.
        Stop();
        failed_ = true;
        return false;
    }
    started_ = true;
    Step("Lua host started on the hall package's scripts");
    return true;
}

bool HallScriptsStep::UserInfoReachedScripts() const {
    auto& lua = services::LuaManager::Instance()->lua;
    if (!started_ || !lua) return false;
    // In Lua, require returns the cached module once it is loaded, so this reads the same table
    // the scripts write to. An empty result or a value other than true counts as not reached.
    auto r = lua->DoString("return require('Data/GameData').connected");
    return !r.empty() && r[0] == engine::Value(true);
}

// The callbacks are cleared while the Lua manager is still open, and only then is it closed and
// destroyed. Clearing started_ last turns a later destructor call into a no-op.
void HallScriptsStep::Stop() {
    services::GameInterface::Instance()->ClearLuaFunction();
    services::GameInterface::DestorySingle();
    services::LuaManager::Instance()->Close();
    services::LuaManager::DestorySingle();
    started_ = false;
}

}  // namespace client
