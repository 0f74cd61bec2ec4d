#pragma once
// The notification bus as the scripts see it: Notification.Listen/Remove/RemoveAll/Trigger/Post
// and the rest. A script function is a listener equal to every listener made from the same
// function; a script table owns its registrations.
namespace engine {
class LuaState;
}

namespace framework {

void PublishEventsLuaBindings(engine::LuaState& lua);

}  // namespace framework
