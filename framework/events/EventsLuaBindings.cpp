#include "framework/events/EventsLuaBindings.h"

#include <stdexcept>

#include "framework/events/Notification.h"
#include "platform/lua/LuaBind.h"

namespace framework {

namespace {

using engine::Args;
using engine::LuaRef;

// A Lua function as a bus callback: equal to every callback made from the same function.
Callback LuaCallback(const LuaRef& fn) {
    if (!fn.isFunction()) throw std::invalid_argument("a function is needed");
    return Callback::WithIdentity(nullptr, fn.identity(), [fn](const Args& args) { fn.Call(args); });
}
// A Lua table owns its registrations as itself; anything else (nil) is no owner.
Owner LuaOwner(const LuaRef& owner) {
    if (owner.isTable()) return Owner(owner.core());
    return Owner();
}

}  // namespace

void PublishEventsLuaBindings(engine::LuaState& lua) {
    engine::LuaClass<Notification>(lua, "Notification")
        .Static("Listen", [](const std::string& name, LuaRef fn, LuaRef owner) {
            Notification::Listen(name, LuaCallback(fn), LuaOwner(owner));
        })
        .Static("Remove", [](const std::string& name, LuaRef fn, LuaRef owner) {
            Notification::Remove(name, LuaCallback(fn), LuaOwner(owner));
        })
        .Static("RemoveAll", [](LuaRef owner) { Notification::RemoveAll(LuaOwner(owner)); })
        .Static("ClearLuaAllEvent", [] { Notification::ClearLuaAllEvent(); })
        .Static("HasEvent", [](const std::string& name) { return Notification::HasEvent(name); })
        .Static("ListenerCount", [](const std::string& name) { return static_cast<int64_t>(Notification::ListenerCount(name)); });
    // Trigger and Post take the event name and any number of payload values.
    engine::LuaVariadicFunction<std::string>(lua, "Notification.Trigger",
                                             [](const std::string& name, Args args) { Notification::Trigger(name, args); });
    engine::LuaVariadicFunction<std::string>(lua, "Notification.Post",
                                             [](const std::string& name, Args args) { Notification::Post(name, std::move(args)); });
}

}  // namespace framework
