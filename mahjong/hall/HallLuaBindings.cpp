/*
 * Gives scripts one class, MJDataManager, whose three static functions take no arguments and
 * forward to C++. Publishing waits until the hook calls the stored function with a Lua state.
 */
#include "mahjong/hall/HallLuaBindings.h"

#include "mahjong/hall/flow/MJDataManager.h"
#include "platform/lua/LuaBind.h"
#include "services/hooks/LuaBindingsHook.h"

namespace mahjong {

void PublishHallLuaBindings(engine::LuaState& lua) {
    engine::LuaClass<MJDataManager>(lua, "MJDataManager")
        .Static("Init", [] { MJDataManager::Init(); })
        .Static("RemoveAllEvent", [] { MJDataManager::RemoveAllEvent(); })
        .Static("Clear", [] { MJDataManager::Clear(); });
}

void InstallHallBindings() { services::LuaBindingsHook::Add(&PublishHallLuaBindings); }

}  // namespace mahjong
