/*
 * Runs each wait as a coroutine on a single TaskBehaviour, kept with its object in one static
 * WaitState. WaitTime goes through Init, which builds the host when there is none, while
 * CancelWait and Clear work on whatever host the state holds. An engine reset empties that state.
 */
#include "framework/timers/WaitTimeManager.h"

#include "platform/core/Debug.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace framework {
namespace {

struct WaitState {
    engine::Ref<TaskBehaviour> m_Task;
    engine::Ref<engine::GameObject> GoCatche;
    bool isInit = false;
};

WaitState& State() {
    static WaitState s;
    // A static initialiser, so the hook is added once however often State is called.
    static const bool hooked = (engine::Engine::AddResetHook([] { s = WaitState{}; }), true);
    (void)hooked;
    return s;
}

// Both parameters are taken by value because the coroutine resumes after WaitTime has returned.
engine::Routine Wait(float time, std::function<void()> callback) {
    co_await engine::WaitForSeconds{time};
    if (callback) callback();
}

}  // namespace

void WaitTimeManager::Init() {
    auto& s = State();
    // The flag alone is not enough: with an empty m_Task a new host is built even though isInit is
    // still true.
    if (s.isInit && s.m_Task) return;
    auto* go = engine::GameObject::Create("#WaitTimeManager#");
    engine::DontDestroyOnLoad(go);
    s.m_Task = go->AddComponent<TaskBehaviour>();
    s.GoCatche = go;
    s.isInit = true;
}

engine::Coroutine WaitTimeManager::WaitTime(float time, std::function<void()> callback) {
    Init();
    return State().m_Task->StartCoroutine(Wait(time, std::move(callback)));
}

void WaitTimeManager::CancelWait(engine::Coroutine& handle) {
    auto& s = State();
    if (handle && s.m_Task) {
        s.m_Task->StopCoroutine(handle);
        handle = {};
    }
}

void WaitTimeManager::Clear() {
    auto& s = State();
    s.isInit = false;
    if (s.m_Task) s.m_Task->StopAllCoroutines();
    if (s.GoCatche) engine::Destroy(s.GoCatche.get());
    s.m_Task.reset();
    s.GoCatche.reset();
}

bool WaitTimeManager::isInit() { return State().isInit; }
engine::GameObject* WaitTimeManager::GoCatche() { return State().GoCatche.get(); }

}  // namespace framework
