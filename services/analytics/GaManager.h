#pragma once
// Analytics reports. For now only the technical events reach here; they go to the sink the
// native analytics bridge installs (none: dropped, as the bridge's exit delivers nothing).
#include <functional>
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

class GaManager {
public:
    // eventName, obj (JSON text or nullopt), nowTime (nullopt: the local time).
    using TecLogSink = std::function<void(const std::string& eventName, const std::optional<std::string>& obj,
                                          const std::optional<std::string>& nowTime)>;

    static void SendTecLog(std::string_view eventName, const std::optional<std::string>& obj = std::nullopt,
                           const std::optional<std::string>& nowTime = std::nullopt);

    static void InstallTecLogSink(TecLogSink sink);
    static void Reset();
};

}  // namespace services
