#include "services/hooks/LuaBindingsHook.h"

#include <vector>

#include "framework/hooks/HookSlot.h"

namespace services {

namespace {
struct Tag;
std::vector<LuaBindingsHook::Publisher>& Publishers() {
    return framework::HookSlot<Tag, std::vector<LuaBindingsHook::Publisher>>();
}
}  // namespace

void LuaBindingsHook::Add(Publisher publisher) { Publishers().push_back(std::move(publisher)); }

void LuaBindingsHook::PublishAll(engine::LuaState& lua) {
    for (const auto& p : Publishers())
        if (p) p(lua);
}

void LuaBindingsHook::Reset() { Publishers().clear(); }

}  // namespace services
