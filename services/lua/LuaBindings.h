#pragma once
// Every script state the Lua host makes gets the client's classes under their own names. Each
// folder declares its bindings beside its classes, in one file with one entry; this hub only
// calls those entries, in the order listed in LuaBindings.cpp. The hall and the games above the
// services publish theirs through LuaBindingsHook, after these.
namespace engine {
class LuaState;
}

namespace services {

void PublishLuaBindings(engine::LuaState& lua);

}  // namespace services
