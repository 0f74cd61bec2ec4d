#pragma once
// Start-up of the native bridge and its one exit towards the host application's native layer.
// Commands are JSON objects whose first key is "cmd"; they leave through CallNativeFunction to
// the platform's native host (none: nothing is delivered). Commands carry passwords and tokens:
// nothing here logs them. Main thread only.
#include <nlohmann/json.hpp>

namespace services {

class NativeWrapper {
public:
    // Names the receiver object, registers SDKManager's listeners and creates NativeManager.
    // Once, when the app starts; a second call does nothing.
    static void Init();
    static void CallNativeFunction(const nlohmann::ordered_json& json);
    static bool IsNotificationEnabled() { return true; }
    static int GetUserTrackType() { return 3; }
    static void Reset();
};

}  // namespace services
