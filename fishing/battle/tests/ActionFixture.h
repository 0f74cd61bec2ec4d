#pragma once
// A clean engine and action manager; Pass(dt) runs one manager pass with that frame time.
#include "fishing/battle/actions/GAction.h"
#include "fishing/battle/actions/GActionManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/testing/EngineTest.h"

namespace fishing::testing {

class ActionFixture : public engine::testing::EngineTest {
protected:
    static void Pass(float dt) { GActionManager::inst().Update(dt); }
    static void Passes(int n, float dt) {
        for (int i = 0; i < n; ++i) Pass(dt);
    }
    // Starts act on go and runs the first (start-state) pass.
    static void Start(engine::GameObject* go, GActionPtr act) {
        GActionManager::Run(go, std::move(act));
        Pass(0.5f);
    }
    static engine::Transform* T(engine::GameObject* go) { return go->transform(); }
};

}  // namespace fishing::testing
