#include "startup/hotupdate/ILRManager.h"

#include <exception>

#include "fishing/foundation/assets/Asset.h"
#include "fishing/foundation/core/GameLogger.h"
#include "platform/core/MonoBehaviour.h"
#include "platform/hotupdate/HotDomain.h"
#include "startup/hotupdate/ILRStaticMethod.h"
#include "startup/update/FsmTypes.h"

namespace startup {

using fishing::GameLogger;

namespace {
constexpr const char* kInterpreterName = "HotDomain";
}

ILRManager* ILRManager::Create() {
    if (auto* existing = Instance()) return existing;
    engine::SingletonRegistry::Initialize();
    return engine::SingletonRegistry::CreateSingleton<ILRManager>(kFishingInstances);
}

ILRManager::ILRManager() = default;
ILRManager::~ILRManager() = default;

void ILRManager::OnCreate() { IsValid = true; }

void ILRManager::OnDestroy() {
    IsValid = false;
    ReleaseInterpreter();
    _startFun.reset();
    _updateFun.reset();
    _lateUpdateFun.reset();
    _createBehaviour.reset();
    _destroyBehaviour.reset();
    _checkReleaseDLL.reset();
    _loadScene.reset();
    _setEngineDefine.reset();
    _getMultiplyBase.reset();
    if (_domain) _domain->Dispose();
    _domain.reset();
}

void ILRManager::OnUpdate() {
    if (_updateFun) _updateFun->Invoke();
}

std::string ILRManager::LoadGameDataBytes() const { return fishing::Asset::LoadTextEx(kGameData).value_or(""); }

bool ILRManager::LoadGameData() {
    _dllStream = LoadGameDataBytes();
    if (_dllStream.empty()) {
        GameLogger::LogError(std::string(kInterpreterName) + " : no game data at " + kGameData);
        return false;
    }
    _domain = std::make_unique<engine::HotDomain>();
    std::string error;
    if (!_domain->LoadAssembly(_dllStream, kGameData, &error)) {
        GameLogger::LogError(std::string(kInterpreterName) + " : " + error);
        _domain.reset();
        return false;
    }
    return true;
}

bool ILRManager::InitGameProgram() {
    if (!_domain) return false;
    try {
        auto bind = [&](const char* name, int count) {
            return std::make_unique<ILRStaticMethod>(*_domain, kEntryType, name, count);
        };
        _startFun = bind("Start", 0);
        _updateFun = bind("Update", 0);
        _lateUpdateFun = bind("LateUpdate", 0);
        _createBehaviour = bind("CreateBehaviour", 2);
        _destroyBehaviour = bind("DestroyBehaviour", 1);
        _checkReleaseDLL = bind("CheckReleaseDLL", 0);
        _loadScene = bind("LoadScene", 2);
        _setEngineDefine = bind("SetEngineDefine", 1);
        _getMultiplyBase = bind("GetMultiplyBase", 0);
        _types = _domain->TypeNames();
        _setEngineDefine->Invoke(engine::Value(kPluginDefine));
        _setEngineDefine->Invoke(engine::Value(kAndroidDefine));
        const engine::Value base = _getMultiplyBase->Invoke();
        _multiplyBase = base.isNumber() ? static_cast<int64_t>(base.AsDouble()) : 1;
    } catch (const std::exception& e) {
        // The entry is all or nothing: no per-frame call into a half-bound program.
        GameLogger::LogError(std::string(kInterpreterName) + " : " + e.what());
        _updateFun.reset();
        _startFun.reset();
        _loadScene.reset();
        _createBehaviour.reset();
        _destroyBehaviour.reset();
        return false;
    }
    return true;
}

bool ILRManager::IsReleaseDLL() {
    if (!_checkReleaseDLL) return false;
    const engine::Value release = _checkReleaseDLL->Invoke();
    return release.isBool() && release.AsBool();
}

bool ILRManager::StartGame() {
    if (!LoadGameData() || !InitGameProgram()) return false;
    if (!IsReleaseDLL()) {
        GameLogger::LogError(std::string(kInterpreterName) + " : 请使用Release版本程序集！");
        return false;
    }
    _startFun->Invoke();
    return true;
}

void ILRManager::CreateHotBehaviour(engine::MonoBehaviour* behaviour, const std::string& className) {
    if (_createBehaviour) _createBehaviour->Invoke(engine::Value(behaviour), engine::Value(className));
}

void ILRManager::DestroyHotBehaviour(engine::MonoBehaviour* behaviour) {
    if (_destroyBehaviour) _destroyBehaviour->Invoke(engine::Value(behaviour));
}

void ILRManager::LoadScene(const std::string& sceneName, const std::string& groupName) {
    if (_loadScene) _loadScene->Invoke(engine::Value(sceneName), engine::Value(groupName));
}

void ILRManager::ReleaseInterpreter() {
    _dllStream.clear();
    _dllStream.shrink_to_fit();
}

}  // namespace startup
