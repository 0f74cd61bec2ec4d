#pragma once
// The component the host application's native layer calls with its messages, on the object it
// addresses by the name "NativeToClient". A message whose "cmd" the client takes
// (NativeMessages) is raised on the notification bus with the text as its payload, or, while
// the fishing plug-in runs, only on the fishing event centre with the parsed object. Anything
// else is dropped with a warning. Main thread only.
#include <string>

#include "framework/core/MonoSingleton.h"
#include "platform/native/NativeReceiver.h"

namespace services {

class NativeToClient : public framework::MonoSingleton<NativeToClient>, public engine::NativeReceiver {
    ENGINE_COMPONENT(NativeToClient, "NativeToClient")
public:
    static constexpr const char* kObjectName = "NativeToClient";

    // Names the object so the native layer finds it.
    void Init();
    void OnNativeCallback(const std::string& val) override;
};

}  // namespace services
