/*
 * Receives JSON text from the native layer, checks its size, shape and name in turn, and raises it
 * as an event for whichever side is active.
 */
#include "services/native/NativeToClient.h"

#include <nlohmann/json.hpp>

#include "framework/events/Notification.h"
#include "framework/logging/MJDebug.h"
#include "platform/codec/JsonLimits.h"
#include "platform/native/NativeLayer.h"
#include "services/hooks/FishingEventsHook.h"
#include "services/native/NativeMessages.h"
#include "platform/core/Guard.h"

namespace services {

using framework::MJDebug;

namespace {
// An unknown name is outside text: shown bounded and quoted.
std::string Shown(const std::string& cmd) {
    // A 100-byte name shows its first 64 bytes and "...".
    constexpr size_t kMax = 64;
    std::string cut = cmd.size() > kMax ? cmd.substr(0, kMax) + "..." : cmd;
    // The replace handler matters because the cut can split a UTF-8 character, and a strict dump
    // would throw on it.
    return nlohmann::json(cut).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}
}  // namespace

void NativeToClient::Init() { gameObject()->SetName(kObjectName); }

void NativeToClient::OnNativeCallback(const std::string& val) {
    // Size is tested before parsing, so an oversized text costs no parse.
    GUARD_OR_RETURN(MJDebug::LogWarning, val.size() <= engine::NativeLayer::kMaxMessageBytes, "OnNativeCallback", "a message of " + std::to_string(val.size()) + " bytes was dropped");
    const nlohmann::json parsed = engine::ParseJson(val);
    GUARD_OR_RETURN(MJDebug::LogWarning, parsed.is_object() && parsed.contains("cmd") && parsed["cmd"].is_string(), "OnNativeCallback", "a message without a \"cmd\" text was dropped");
    const std::string cmd = parsed["cmd"].get<std::string>();
    GUARD_OR_RETURN(MJDebug::LogWarning, NativeMessages::IsAllowed(cmd), "OnNativeCallback", Shown(cmd) + " is not a native result the client takes; dropped");
    MJDebug::Log("OnNativeCallback:" + cmd);
    // The payload differs by side: fishing listeners get the parsed object, bus listeners the
    // original text, which they parse themselves.
    if (FishingEventsHook::isInFish()) {
        MJDebug::Log("OnNativeCallback, SendMsg2Fish: " + cmd);
        FishingEventsHook::Trigger(cmd, {engine::Value::FromJson(parsed)});
        return;
    }
    framework::Notification::Trigger(cmd, {engine::Value(val)});
}

}  // namespace services
