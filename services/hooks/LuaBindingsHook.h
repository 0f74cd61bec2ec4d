#pragma once
// The hall and the games above the services layer publish their own classes to the scripts:
// each adds a publisher here once at start-up, and the Lua host runs every publisher on each
// new script state, after its own bindings. Emptied by an engine reset.
#include <functional>

namespace engine {
class LuaState;
}

namespace services {

class LuaBindingsHook {
public:
    using Publisher = std::function<void(engine::LuaState&)>;
    static void Add(Publisher publisher);
    static void PublishAll(engine::LuaState& lua);
    static void Reset();
};

}  // namespace services
