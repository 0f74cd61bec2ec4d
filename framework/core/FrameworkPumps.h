#pragma once
// Registers the framework's per-frame pumps with the engine (engine::FramePump lists their
// order): the bus's posted events and the frame-driven timers. Call after every Engine::Reset
// that starts a client (it empties the pumps); the roads' client does. A test that drives
// Notification::Update and Timer::Update by hand does not call it.
namespace framework {

void RegisterFrameworkPumps();

}  // namespace framework
