#pragma once
// The fishing side's host of the platform interface, on the persistent object "SdkHost" that the
// native layer addresses by name. It turns the native layer's JSON messages into event-centre
// events named by their "cmd" (payload: the parsed object), and reports the application's pause
// and resume as "APPLICATION_PAUSE" [1 or 0], the first notification after creation excepted.
//
// Only the names the client knows become events (the native bridge's allow-list, to which the
// fishing names are added): the host forwards third-party SDK callbacks and links, which must not
// raise "login_success_ret" or "fisin_charge_success" with a payload of their own. Main thread.
#include <memory>
#include <string>

#include "fishing/foundation/sdk/SDKInterface.h"
#include "platform/core/MonoBehaviour.h"
#include "platform/native/NativeReceiver.h"

namespace fishing {

class SdkHost final : public engine::MonoBehaviour, public engine::NativeReceiver {
    ENGINE_COMPONENT(SdkHost, "SdkHost")
public:
    static constexpr const char* kObjectName = "SdkHost";

    // The live host, created (with its interface, InitSdk run) when there is none.
    static SdkHost* Instance();
    // Drops the interface and destroys the host; the next Instance makes a fresh pair.
    static void Clear();

    SDKInterface* sdkInterface() const { return _sdkInterface.get(); }

    void OnJavaMessage(const std::string& msg) { Route(msg); }
    void OnOCMessage(const std::string& msg) { Route(msg); }
    void OnIOSTipCallBack(const std::string& msg);
    // From the native layer (Android: OnJavaMessage).
    void OnNativeCallback(const std::string& val) override { OnJavaMessage(val); }
    void OnApplicationPause(bool paused) override;

    // The routing both receivers share: parse, check the name, raise. A message that is not a
    // JSON object, has no text "cmd" or names no known message is logged and dropped.
    static void Route(const std::string& msg);
    // Adds the fishing message names to the native bridge's allow-list (idempotent).
    static void AllowFishingMessages();

    // Which interface Init creates (the hall build installs its own variant). Null: Android.
    using Factory = std::function<std::unique_ptr<SDKInterface>()>;
    static void InstallFactory(Factory factory);

    void OnDestroy() override;

private:
    void Init();
    std::unique_ptr<SDKInterface> _sdkInterface;
    bool _first_foreward = true;
};

}  // namespace fishing
