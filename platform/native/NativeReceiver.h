#pragma once
// What a component implements to hear the host application's native layer. The layer addresses
// its messages to a scene object by name; every component of that object that is a
// NativeReceiver gets the message text. Main thread only.
#include <string>

namespace engine {

class NativeReceiver {
public:
    virtual ~NativeReceiver() = default;
    // val: the native layer's JSON text, as it arrived (not yet checked).
    virtual void OnNativeCallback(const std::string& val) = 0;
};

}  // namespace engine
