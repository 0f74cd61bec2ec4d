#pragma once
// The account as the scripts see it: AccountData.
namespace engine {
class LuaState;
}

namespace services {

void PublishAccountLuaBindings(engine::LuaState& lua);

}  // namespace services
