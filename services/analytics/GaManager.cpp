/*
 * Shapes business and technical events into JSON and hands them to the native side. SendGaLog4Lua
 * parses text for SendGaLog, which picks out the fixed keys; SendTecLog builds its own fields.
 * Both end in CallNativeSendGaFunction, which adds the version and sends the command. The sink
 * slot is shared behind a lock, while the condition dictionary has none.
 */
#include "services/analytics/GaManager.h"

#include <cmath>
#include <cstdio>
#include <mutex>

#include "framework/logging/MJDebug.h"
#include "framework/utils/Util.h"
#include "platform/codec/JsonLimits.h"
#include "platform/core/Engine.h"
#include "services/config/Configs.h"
#include "services/native/NativeWrapper.h"

namespace services {
namespace {
struct SinkSlot {
    std::mutex lock;
    GaManager::TecLogSink sink;
};
// A function-local static is built on first use, so the slot exists even when another file's
// static initialisation asks for it.
SinkSlot& Slot() {
    static SinkSlot s;
    return s;
}
// Registers the reset hook during static initialisation; the comma expression only gives the
// constant a value.
const bool g_resetHooked = (engine::Engine::AddResetHook([] { GaManager::Reset(); }), true);

constexpr const char* kBusinessKeys[] = {"button", "scene", "action", "stats", "trunk",
                                         "branch", "leaf",  "round",  "remark"};

// Text is passed without quotes and other values as their JSON: "3" and 3 both become the text 3.
std::string TextOf(const GaManager::Json& v) { return v.is_string() ? v.get<std::string>() : v.dump(); }
}  // namespace

std::string GaManager::FormatVersion(float version) {
    // The float's shortest decimal (5.71f is 5.71, not 5.7100000381...), then four decimals.
    char shortest[32];
    std::snprintf(shortest, sizeof shortest, "%.9g", static_cast<double>(version));
    double d = std::strtod(shortest, nullptr);
    // Looks for the fewest significant digits that read back as the same float. For 5.71f, "6" and
    // "5.7" fail and "5.71" matches, so the result is "5.7100". A NaN never compares equal and
    // keeps the nine-digit value from above.
    for (int digits = 1; digits <= 9; ++digits) {
        std::snprintf(shortest, sizeof shortest, "%.*g", digits, static_cast<double>(version));
        if (std::strtof(shortest, nullptr) == version) {
            d = std::strtod(shortest, nullptr);
            break;
        }
    }
    char out[64];
    std::snprintf(out, sizeof out, "%.4f", d);
    return out;
}

// An object always yields all nine keys, the missing ones as null, and other keys are dropped:
// {"button":3,"extra":1} gives button "3" and eight nulls. A null obj adds none of the keys.
void GaManager::SendGaLog(std::string_view eventName, const Json& obj) {
    Json par = Json::object();
    if (!obj.is_null()) {
        for (const char* key : kBusinessKeys) {
            if (obj.is_object() && obj.contains(key))
                par[key] = TextOf(obj[key]);
            else
                par[key] = nullptr;
        }
    }
    CallNativeSendGaFunction(eventName, std::move(par));
}

void GaManager::SendGaLog4Lua(std::string_view eventName, const std::optional<std::string>& jsonStr) {
    Json obj = nullptr;
    if (jsonStr) {
        obj = engine::ParseJson<Json>(*jsonStr);
        if (obj.is_discarded()) throw std::invalid_argument("SendGaLog4Lua: the event's object is not JSON");
    }
    SendGaLog(eventName, obj);
}

void GaManager::SendTecLog(std::string_view eventName, const std::optional<std::string>& obj,
                           const std::optional<std::string>& nowTime) {
    // The name is copied into a string because the view's text may be gone when the main thread
    // runs the lambda.
    if (!engine::Engine::IsMainThread()) {
        engine::Engine::RunOnMainThread([e = std::string(eventName), obj, nowTime] { SendTecLog(e, obj, nowTime); });
        return;
    }
    // The sink is copied under the lock and called outside it: a sink that calls InstallTecLogSink
    // would otherwise lock the same mutex twice.
    TecLogSink sink;
    {
        std::lock_guard g(Slot().lock);
        sink = Slot().sink;
    }
    if (sink) sink(std::string(eventName), obj, nowTime);
    Json par = Json::object();
    // A missing object and the text "null" both become "{}"; other text goes through without being
    // parsed.
    par["msg"] = !obj || *obj == "null" ? std::string("{}") : *obj;
    par["time"] = nowTime && !nowTime->empty() ? *nowTime : framework::Util::GetLocalTime();
    par["basevcode"] = FormatVersion(Configs::bundleVersion);
    CallNativeSendGaFunction(eventName, std::move(par));
}

void GaManager::SetUserId(const std::string& userId, const std::string& jwtToken) {
    NativeWrapper::CallNativeFunction(Json{{"cmd", "GaSdkSetUserId"}, {"userId", userId}, {"jwtToken", jwtToken}});
}

void GaManager::RefreshCondition(const Json& conditions) {
    if (!conditions.is_object()) return;
    for (auto it = conditions.begin(); it != conditions.end(); ++it)
        if (!EventConditionDic.contains(it.key())) EventConditionDic[it.key()] = it.value();
}

void GaManager::RefreshCondition4Lua(const std::string& json) {
    const Json parsed = engine::ParseJson<Json>(json);
    if (parsed.is_discarded()) throw std::invalid_argument("RefreshCondition4Lua: the conditions are not JSON");
    RefreshCondition(parsed);
}

// par must be an object or null, as adding a key to another JSON type throws. It travels as JSON
// text inside the command, so the receiver has a second parse to do for eventInfo.
void GaManager::CallNativeSendGaFunction(std::string_view eventName, Json par) {
    std::optional<std::string> version;
    try {
        version = framework::Util::GetPrefsUpdateVersion();
    } catch (const std::exception& e) {
        // An unreadable update version must not cost the event: the bundle version stands in.
        framework::MJDebug::LogWarning(std::string("analytics: the update version is unreadable: ") + e.what());
        version.reset();
    }
    par["versionCode"] = version && !version->empty() ? *version : FormatVersion(Configs::bundleVersion);
    NativeWrapper::CallNativeFunction(Json{{"cmd", "GaSdkTrak"}, {"eventKey", eventName}, {"eventInfo", par.dump()}});
}

void GaManager::InstallTecLogSink(TecLogSink sink) {
    std::lock_guard g(Slot().lock);
    Slot().sink = std::move(sink);
}

void GaManager::Reset() {
    InstallTecLogSink(nullptr);
    EventConditionDic = Json::object();
}

}  // namespace services
