#include "fishing/foundation/sdk/SdkHost.h"

#include <nlohmann/json.hpp>

#include "fishing/foundation/core/GameLogger.h"
#include "fishing/foundation/core/Global.h"
#include "fishing/foundation/core/Utils.h"
#include "fishing/foundation/events/EventCenter.h"
#include "fishing/foundation/sdk/FishAndroidInterface.h"
#include "fishing/foundation/sdk/SdkEvents.h"
#include "framework/hooks/HookSlot.h"
#include "platform/codec/JsonLimits.h"
#include "platform/core/GameObject.h"
#include "platform/core/Guard.h"
#include "platform/native/NativeLayer.h"
#include "services/native/NativeMessages.h"

namespace fishing {

namespace {
struct SlotTag;
struct FactoryTag;
engine::Ref<SdkHost>& Slot() { return framework::HookSlot<SlotTag, engine::Ref<SdkHost>>(); }
SdkHost::Factory& InstalledFactory() { return framework::HookSlot<FactoryTag, SdkHost::Factory>(); }
}  // namespace

void SdkHost::InstallFactory(Factory factory) { InstalledFactory() = std::move(factory); }

void SdkHost::AllowFishingMessages() {
    for (std::string_view name : SdkEvents::kAll) services::NativeMessages::Allow(std::string(name));
}

SdkHost* SdkHost::Instance() {
    if (SdkHost* h = Slot().get()) return h;
    auto* go = engine::GameObject::Create(kObjectName);
    SdkHost* h = go->AddComponent<SdkHost>();
    Slot() = engine::Ref<SdkHost>(h);
    engine::DontDestroyOnLoad(go);
    h->Init();
    return h;
}

void SdkHost::Init() {
    AllowFishingMessages();
    Global::InstallExitGame([](const std::string& sdkName) {
        if (SdkHost* host = Slot().get(); host && host->sdkInterface()) host->sdkInterface()->ExitGame(sdkName);
    });
    _sdkInterface = InstalledFactory() ? InstalledFactory()() : std::make_unique<FishAndroidInterface>();
    _sdkInterface->InitSdk();
    // The utilities reach the clipboard, the device language and the screen through the interface.
    Utils::Platform platform;
    platform.writeClipboard = [](const std::string& text) {
        if (SdkHost* host = Slot().get(); host && host->sdkInterface()) host->sdkInterface()->WriteClipboard(text);
    };
    platform.langType = []() -> std::string {
        SdkHost* host = Slot().get();
        return host && host->sdkInterface() ? host->sdkInterface()->GetLangType() : std::string();
    };
    platform.displayMetrics = []() -> engine::Vector2 {
        SdkHost* host = Slot().get();
        return host && host->sdkInterface() ? host->sdkInterface()->GetDisplayMetrics() : engine::Vector2{};
    };
    Utils::InstallPlatform(std::move(platform));
}

void SdkHost::Clear() {
    if (SdkHost* h = Slot().get()) {
        h->_sdkInterface.reset();
        engine::Destroy(h->gameObject());
    }
    Slot() = engine::Ref<SdkHost>();
}

void SdkHost::OnDestroy() { _sdkInterface.reset(); }

void SdkHost::OnIOSTipCallBack(const std::string& msg) { EventCenter::Trigger("evt_oniostipcallback_" + msg); }

void SdkHost::OnApplicationPause(bool paused) {
    if (_first_foreward) {
        _first_foreward = false;
        return;
    }
    EventCenter::Trigger("APPLICATION_PAUSE", {paused ? 1 : 0});
}

void SdkHost::Route(const std::string& msg) {
    GUARD_OR_RETURN(GameLogger::LogError, msg.size() <= engine::NativeLayer::kMaxMessageBytes, "SdkHost",
                    "a native message over the size bound was dropped");
    std::string error;
    nlohmann::json j = engine::ParseJson(msg, &error);
    GUARD_OR_RETURN(GameLogger::LogError, !j.is_discarded() && j.is_object(), "SdkHost",
                    "a native message is not a JSON object" + (error.empty() ? "" : ": " + error));
    auto cmd = j.find("cmd");
    GUARD_OR_RETURN(GameLogger::LogError, cmd != j.end() && cmd->is_string(), "SdkHost", "a native message has no \"cmd\"");
    const std::string name = cmd->get<std::string>();
    GUARD_OR_RETURN(GameLogger::LogWarning, services::NativeMessages::IsAllowed(name), "SdkHost",
                    "a native message with the unknown cmd \"" + name.substr(0, 64) + "\" was dropped");
    EventCenter::Trigger(name, {engine::Value::FromJson(j)});
}

}  // namespace fishing
