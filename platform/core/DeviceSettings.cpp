/*
 * Holds the device settings and the latest simulated presses in function-local statics. A press is
 * stored as the number of the frame it belongs to, so it expires as the frame count moves on and
 * needs no clearing.
 */
#include "platform/core/DeviceSettings.h"

#include "platform/core/Engine.h"
#include "platform/core/Time.h"

namespace engine {

namespace {
struct InputState {
    int64_t pointerFrame = -1;
    int64_t backFrame = -1;
    Vector3 position;
};

InputState& Input() {
    static InputState s;
    return s;
}

DeviceSettings& Slot() {
    static DeviceSettings s;
    // A static initialiser runs once, so the reset hook is added once.
    static const bool hooked = (Engine::AddResetHook([] { DeviceSettings::Reset(); }), true);
    (void)hooked;
    return s;
}
}  // namespace

DeviceSettings& DeviceSettings::Get() { return Slot(); }

void DeviceSettings::Reset() {
    Slot() = DeviceSettings{};
    Input() = InputState{};
}

void DeviceInput::PressPointer(const Vector3& position) {
    // Called for its hook: Engine::Reset then clears the press even if nobody read the settings.
    Slot();
    // Pressed during frame 10, it reads as down only in frame 11.
    Input().pointerFrame = Time::frameCount() + 1;
    Input().position = position;
}

void DeviceInput::PressBackKey() {
    Slot();
    Input().backFrame = Time::frameCount() + 1;
}

bool DeviceInput::GetPointerDown() { return Input().pointerFrame == Time::frameCount(); }
Vector3 DeviceInput::pointerPosition() { return Input().position; }
bool DeviceInput::GetBackKeyDown() { return Input().backFrame == Time::frameCount(); }

}  // namespace engine
