#include "startup/hotupdate/ILRBehaviour.h"

#include "fishing/foundation/core/GameLogger.h"
#include "platform/core/GameObject.h"
#include "startup/hotupdate/ILRManager.h"

namespace startup {

using fishing::GameLogger;

void ILRBehaviour::Awake() {
    if (ClassName.empty()) return;  // AwakeBehaviour names it later
    _isInit = true;
    if (!ILRManager::IsValid) {
        GameLogger::LogError("ILRManager is not Valid!!!!!! : " + ClassName);
        return;
    }
    if (auto* host = ILRManager::Instance()) {
        host->CreateHotBehaviour(this, ClassName);
        _created = true;
    }
}

void ILRBehaviour::AwakeBehaviour(const std::string& className) {
    if (_isInit) {
        GameLogger::LogError("ILRBehaviour " + ClassName + " is initialized.");
        return;
    }
    ClassName = className;
    _isInit = true;
    if (!ILRManager::IsValid) return;
    if (auto* host = ILRManager::Instance()) {
        host->CreateHotBehaviour(this, className);
        _created = true;
    }
}

void ILRBehaviour::OnDestroy() {
    if (!_isInit || !_created || !ILRManager::IsValid) return;
    if (auto* host = ILRManager::Instance()) host->DestroyHotBehaviour(this);
}

engine::GameObject* ILRBehaviour::GetCacheObject(const std::string& name) const {
    for (const auto& ref : CacheObjects)
        if (engine::GameObject* go = ref.get(); go && go->name() == name) return go;
    GameLogger::LogWarning("Not found cached game object by name: " + name);
    return nullptr;
}

engine::GameObject* ILRBehaviour::GetCacheObject(int index) const {
    if (index >= 0 && static_cast<size_t>(index) < CacheObjects.size()) return CacheObjects[index].get();
    GameLogger::LogWarning("Not found cached game object by index: " + std::to_string(index));
    return nullptr;
}

}  // namespace startup
