/*
 * Forwards a window's lifecycle to a Lua table that acts as its script side. The table is either
 * bound beforehand or obtained in Awake from the bindLua hook, and each later event looks up the
 * function of the same name in it, skipping those the script does not define. RegisterUpdate adds
 * repeating script calls, run as coroutines of the window.
 */
#include "framework/windows/BridgeUIBase.h"

#include <stdexcept>

#include "framework/events/Notification.h"
#include "framework/hooks/WindowScriptsHook.h"
#include "platform/core/Time.h"

namespace framework {

void BridgeUIBase::Bind(engine::LuaRef table, const std::string& luaClass) {
    table_ = std::move(table);
    LuaClass = luaClass;
}

void BridgeUIBase::Bind(engine::LuaRef table) { table_ = std::move(table); }

void BridgeUIBase::Bind(const std::string& luaClass, const std::string& serializeData,
                        std::vector<engine::Ref<engine::Object>> serializeObjects) {
    LuaClass = luaClass;
    SerializeData = serializeData;
    SerializeObjects = std::move(serializeObjects);
}

void BridgeUIBase::LazyCall(const std::string& name, const engine::Args& args) {
    // A window that outlives the scripts' state (destroyed after a restart) has nothing to call.
    if (!table_ || !table_.alive()) return;
    // An instance table finds its class's functions through its metatable.
    engine::LuaRef fn = table_.Index(name);
    if (!fn.isFunction()) return;
    engine::Args full;
    full.reserve(args.size() + 1);
    // The table goes first, as self, so script functions can be declared with a colon.
    full.push_back(table_.ToValue());
    full.insert(full.end(), args.begin(), args.end());
    fn.Call(full);
}

void BridgeUIBase::RegisterUpdate(int index, engine::LuaRef f) {
    if (index < 0 || index >= static_cast<int>(updateYieldInstructions_.size()))
        throw std::out_of_range("BridgeUIBase " + UIName() + ": no update wait " + std::to_string(index));
    StartCoroutine(StartUpdate(updateYieldInstructions_[static_cast<size_t>(index)], std::move(f)));
}

// The loop has no exit of its own: f repeats until the coroutine is stopped from outside. Each
// wait comes before the call, so f never runs inside RegisterUpdate's own loop pass.
engine::Routine BridgeUIBase::StartUpdate(UpdateWait wait, engine::LuaRef f) {
    for (;;) {
        switch (wait) {
            case UpdateWait::NextFrame: co_await engine::NextFrame{}; break;
            case UpdateWait::FixedStep: {
                // Resumes once the fixed clock has passed this reading. If it advances two steps
                // before the next test, f still runs once.
                const double from = engine::Time::fixedTime();
                co_await engine::WaitUntil{[from] { return engine::Time::fixedTime() > from; }};
                break;
            }
            case UpdateWait::EndOfFrame: co_await engine::WaitForEndOfFrame{}; break;
        }
        f.Call({table_.ToValue()});
    }
}

void BridgeUIBase::Awake() {
    CSUIBase::Awake();
    // Without a class name Awake stops here even when a table is bound; the later events depend on
    // table_ alone.
    if (LuaClass.empty()) return;
    if (table_) {
        LazyCall("Awake");
        return;
    }
    const auto& bind = WindowScriptsHook::Get().bindLua;
    if (!bind) return;
    // The objects travel as nil: the host reads SerializeObjects from the window and gives the
    // scripts an array of them.
    table_ = bind(engine::Value(this), LuaClass, engine::Value(SerializeData), engine::Value());
}

void BridgeUIBase::Start() { LazyCall("Start"); }
void BridgeUIBase::OnEnable() { LazyCall("OnEnable"); }
void BridgeUIBase::OnDisable() { LazyCall("OnDisable"); }
void BridgeUIBase::OpenAniEnd() { LazyCall("OpenAniEnd"); }
void BridgeUIBase::CloseAniEnd() { LazyCall("CloseAniEnd"); }
void BridgeUIBase::SetParam(const engine::Value& param) { LazyCall("SetParam", {param}); }

void BridgeUIBase::OnDestroy() {
    CSUIBase::OnDestroy();
    // The table's core is the owner key, so this drops the notifications registered under it
    // before the script's OnDestroy runs.
    if (table_) Notification::RemoveAll(Owner(table_.core()));
    LazyCall("OnDestroy");
}

}  // namespace framework
