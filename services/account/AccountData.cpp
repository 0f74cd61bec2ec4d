#include "services/account/AccountData.h"

#include "platform/core/Guard.h"
#include "services/analytics/CrashReportAgent.h"
#include "services/config/Configs.h"
#include "services/native/SDKManager.h"

#include <charconv>
#include <limits>
#include <nlohmann/json.hpp>

#include "framework/logging/MJDebug.h"
#include "platform/codec/JsonLimits.h"
#include "services/config/ClientSettings.h"
#include "services/net/RequestIdentity.h"
#include "services/storage/DataStorage.h"
#include "services/web/Http.h"

namespace services {

using framework::MJDebug;
using nlohmann::json;

namespace {

bool ReadInt64(const json& v, int64_t& out) {
    // An unsigned number counts as an integer too: it fits only up to the signed maximum.
    if (v.is_number_unsigned()) {
        const auto u = v.get<uint64_t>();
        if (u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return false;
        out = static_cast<int64_t>(u);
        return true;
    }
    if (v.is_number_integer()) {
        out = v.get<int64_t>();
        return true;
    }
    if (!v.is_string()) return false;
    const auto& s = v.get_ref<const std::string&>();
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size() && !s.empty();
}

std::string TextOf(const json& v) {
    if (v.is_string()) return v.get<std::string>();
    if (v.is_number()) return v.dump();
    return "";
}

json ParseReply(const std::string& text, const char* what) {
    std::string error;
    json j = engine::ParseJson(text, &error);
    if (j.is_discarded()) MJDebug::LogError(std::string(what) + ": " + error);
    return j;
}

}  // namespace

AccountData::AccountData() {
    RequestIdentitySource::Install([] {
        if (!HasInstance()) return RequestIdentity{};
        auto account = Instance();
        return RequestIdentity{account->UserId(), account->gameId};
    });
}

std::string AccountData::Token() { return DataStorage::GetLoginToken(); }
std::string AccountData::JwtToken() { return DataStorage::GetJwtToken(); }

bool AccountData::ParseData(const std::string& text) {
    json reply = ParseReply(text, "login reply");
    GUARD_OR_RETURN(MJDebug::LogError, reply.is_object() && reply.contains("result") && reply["result"].is_object(),
                    "login reply", "no result object", false);
    json result = reply["result"];
    const json* srv = result.contains("tcpsrv") ? &result["tcpsrv"] : nullptr;
    GUARD_OR_RETURN(MJDebug::LogError, srv && srv->is_object() && srv->contains("ip") && srv->contains("port"), "login reply",
                    "result.tcpsrv lacks ip or port", false);
    result["server"] = (*srv)["ip"];
    result["port"] = (*srv)["port"];
    return InitBaseInfo(result);
}

bool AccountData::ParseSdkData(const std::string& text) {
    json result = ParseReply(text, "login result");
    return !result.is_discarded() && InitBaseInfo(result);
}

bool AccountData::InitBaseInfo(const json& data) {
    auto fail = [](const char* why) {
        MJDebug::LogError(std::string("login data: ") + why);
        return false;
    };
    if (!data.is_object()) return fail("not an object");
    const std::string server = data.contains("server") ? TextOf(data["server"]) : "";
    if (server.empty()) return fail("no server");
    int64_t port = 0, userId = 0;
    if (!data.contains("port") || !ReadInt64(data["port"], port) || port <= 0 || port > 65535)
        return fail("no valid port");
    if (!data.contains("userId") || !ReadInt64(data["userId"], userId)) return fail("no valid userId");
    auto text = [&](const char* key) {
        return data.contains(key) && data[key].is_string() ? data[key].get<std::string>() : std::string();
    };

    _ip = server;
    _port = static_cast<int32_t>(port);
    _userId = userId;
    _token = text("token");
    _authorCode = text("authorCode");
    CrashReportAgent::SetUserId(std::to_string(_userId));
    DataStorage::SaveLoginToken(_token);
    if (Configs::IsOpenReport) SDKManager::Instance()->SetUUID(_userId);
    if (data.contains("jwttoken") && data["jwttoken"].is_string()) DataStorage::SaveJwtToken(text("jwttoken"));
    return true;
}

void AccountData::getCity() {
    const std::string stored = DataStorage::GetString(CityKey, CityKey);
    if (stored != CityKey) {
        m_city = stored;
        return;
    }
    const std::string base = ClientSettings::GetString("urls.ipLocation");
    GUARD_OR_RETURN(MJDebug::LogWarning, !base.empty(), "city look-up", "no IP-location service configured (urls.ipLocation)");
    Http::Instance()->HttpGet(
        base + CityPath,
        [](bool success, const std::string& text) {
            if (HasInstance()) Instance()->onCityCallback(success, text);
        },
        CityTimeout);
}

void AccountData::onCityCallback(bool success, const std::string& text) {
    if (!success) return;
    json reply = ParseReply(text, "city look-up");
    const json* loc = reply.is_object() && reply.contains("loc") ? &reply["loc"] : nullptr;
    GUARD_OR_RETURN(MJDebug::LogWarning, loc && loc->is_array() && loc->size() >= 2 && (*loc)[1].is_string(), "city look-up",
                    "the reply holds no city");
    m_city = (*loc)[1].get<std::string>();
    DataStorage::SaveString(CityKey, m_city);
}

}  // namespace services
