/*
 * Publishes LuaUIBase and BridgeUIBase to a Lua state, each tied to its engine type through
 * kTypeName.
 */
#include "framework/windows/WindowsLuaBindings.h"

#include "framework/windows/BridgeUIBase.h"
#include "framework/windows/LuaUIBase.h"
#include "platform/lua/LuaBind.h"

namespace framework {

void PublishWindowsLuaBindings(engine::LuaState& lua) {
    // UIName and UniqueId are given a getter and no setter, while luaScriptPath is bound by member
    // pointer.
    engine::LuaClass<LuaUIBase>(lua, "LuaUIBase")
        .EngineType(LuaUIBase::kTypeName)
        .Property("UIName", [](LuaUIBase& w) { return w.UIName(); })
        .Property("UniqueId", [](LuaUIBase& w) { return w.UniqueId(); })
        .Field("luaScriptPath", &LuaUIBase::luaScriptPath);
    // SerializeObjects has no binding here; of the bridged window's stored data, scripts get
    // LuaClass and SerializeData.
    engine::LuaClass<BridgeUIBase>(lua, "BridgeUIBase")
        .EngineType(BridgeUIBase::kTypeName)
        .Property("UIName", [](BridgeUIBase& w) { return w.UIName(); })
        .Property("UniqueId", [](BridgeUIBase& w) { return w.UniqueId(); })
        .Field("LuaClass", &BridgeUIBase::LuaClass)
        .Field("SerializeData", &BridgeUIBase::SerializeData)
        .Method("RegisterUpdate", &BridgeUIBase::RegisterUpdate);
}

}  // namespace framework
