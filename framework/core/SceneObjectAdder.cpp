/*
 * Keeps the shared root object in one static Ref: EnsureRoot creates it on demand, while
 * dontDestroyRoot only reads it and may answer null.
 */
#include "framework/core/MonoSingleton.h"

namespace framework {
namespace {

engine::Ref<engine::GameObject>& Root() {
    static engine::Ref<engine::GameObject> root;
    // Registered once, on first use; after an engine reset the next EnsureRoot builds a new
    // object.
    static const bool hooked = (engine::Engine::AddResetHook([] { root.reset(); }), true);
    (void)hooked;
    return root;
}

}  // namespace

engine::GameObject* SceneObjectAdder::dontDestroyRoot() { return Root().get(); }

engine::GameObject* SceneObjectAdder::EnsureRoot() {
    auto& root = Root();
    if (!root) {
        auto* go = engine::GameObject::Create("Launcher");
        engine::DontDestroyOnLoad(go);
        root = go;
    }
    return root.get();
}

}  // namespace framework
