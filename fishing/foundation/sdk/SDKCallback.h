#pragma once
// A second receiver of the native layer's messages, routed exactly as SdkHost routes them.
#include <string>

#include "fishing/foundation/sdk/SdkHost.h"
#include "platform/core/MonoBehaviour.h"
#include "platform/native/NativeReceiver.h"

namespace fishing {

class SDKCallback final : public engine::MonoBehaviour, public engine::NativeReceiver {
    ENGINE_COMPONENT(SDKCallback, "SDKCallback")
public:
    void OnJavaMessage(const std::string& msg) { SdkHost::Route(msg); }
    void OnOCMessage(const std::string& msg) { SdkHost::Route(msg); }
    void OnNativeCallback(const std::string& val) override { SdkHost::Route(val); }
};

}  // namespace fishing
