#pragma once
// The scene-object shortcuts of the action system.
#include "fishing/battle/actions/GActionManager.h"

namespace fishing {

class SceneObjectExtension {
public:
    static void RunAction(engine::GameObject* go, GActionPtr act) { GActionManager::Run(go, std::move(act)); }
    static void StopAction(engine::GameObject* go, const GActionPtr& act) { GActionManager::Stop(go, act); }
    static void StopAllActions(engine::GameObject* go) { GActionManager::StopAll(go); }
};

}  // namespace fishing
