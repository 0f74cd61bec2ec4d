#pragma once
// Analytics reports, sent as native "GaSdkTrak" commands for the host application's analytics
// service. A business event (SendGaLog) carries the nine fixed keys of its object, a technical
// event (SendTecLog) its message text, time and the bundle version; both add "versionCode".
// The JWT token given to SetUserId goes to the native side only, never to a log. Main thread
// (a call from another thread is moved to it).
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace services {

// Technical event names. "SCOKET" is spelt as the analytics service knows it.
struct BiLogEvent {
    static constexpr const char* SCOKET_START = "BILOG_EVENT_SCOKET_START";
    static constexpr const char* SCOKET_FIXEDUPDATE_SUCCESS = "BILOG_EVENT_SCOKET_FIXEDUPDATE_SUCCESS";
    static constexpr const char* SCOKET_FIXEDUPDATE_FAIL = "BILOG_EVENT_SCOKET_FIXEDUPDATE_FAIL";
    static constexpr const char* SCOKET_FIXEDUPDATE_RECONNECT = "BILOG_EVENT_SCOKET_FIXEDUPDATE_RECONNECT";
};

struct GaEventName {
    static constexpr const char* CL_MALL = "CL_MALL";
    static constexpr const char* CL_BATTLEPASS = "CL_BATTLEPASS";
    static constexpr const char* CL_PLAY = "CL_PLAY";
    static constexpr const char* CL_BAODIAN = "CL_BAODIAN";
    static constexpr const char* CL_DABIAOSAI = "CL_DABIAOSAI";
};

struct GaEventParamAction {
    static constexpr const char* Show = "show";
    static constexpr const char* Click = "click";
    static constexpr const char* Success = "success";
    static constexpr const char* Failure = "failure";
    static constexpr const char* Pop = "pop";
    static constexpr const char* Close = "close";
    static constexpr const char* Active = "active";
};

struct GaEventParamKey {
    static constexpr const char* Button = "button";
    static constexpr const char* Scene = "scene";
    static constexpr const char* Action = "action";
    static constexpr const char* Stats = "stats";
    static constexpr const char* Trunk = "trunk";
    static constexpr const char* Branch = "branch";
    static constexpr const char* Leaf = "leaf";
    static constexpr const char* Round = "round";
    static constexpr const char* remark = "remark";
    static constexpr const char* Duration = "duration";
    static constexpr const char* Extra = "extra";
};

struct GaEventParamStats {
    static constexpr const char* Active = "active";
    static constexpr const char* Passive = "passive";
};

class GaManager {
public:
    using Json = nlohmann::ordered_json;
    // Observes technical events (tests, the runner's road): eventName, obj, nowTime as given.
    using TecLogSink = std::function<void(const std::string& eventName, const std::optional<std::string>& obj,
                                          const std::optional<std::string>& nowTime)>;

    // Conditions the scripts supply; the first value per name is kept. Nothing reads them.
    static inline Json EventConditionDic = Json::object();

    // obj: a JSON object, or null for none.
    static void SendGaLog(std::string_view eventName, const Json& obj = nullptr);
    // Raises std::invalid_argument (nothing sent) when jsonStr is not JSON.
    static void SendGaLog4Lua(std::string_view eventName, const std::optional<std::string>& jsonStr);
    static void SendTecLog(std::string_view eventName, const std::optional<std::string>& obj = std::nullopt,
                           const std::optional<std::string>& nowTime = std::nullopt);
    static Json BuildActionPar(std::string_view actionVal) { return Json{{"action", actionVal}}; }
    static void SetUserId(const std::string& userId, const std::string& jwtToken);
    static void RefreshCondition(const Json& conditions);
    static void RefreshCondition4Lua(const std::string& json);
    static void CallNativeSendGaFunction(std::string_view eventName, Json par);

    // "#0.0000" of a float: at least one integer digit, four decimals, of the float's own value.
    static std::string FormatVersion(float version);

    static void InstallTecLogSink(TecLogSink sink);
    static void Reset();
};

}  // namespace services
