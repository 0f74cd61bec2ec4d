/*
 * Builds the request envelope once, in the constructor, and turns it into text whenever that text
 * is asked for. The script path parses its JSON text and then joins the native path in SendMsg, so
 * both get the same ids and the same layout. Sending leaves the request unchanged, which lets a
 * caller read the same text again afterwards. Purchases bypass the envelope and go to the SDK
 * hook.
 */
#include "services/net/JsonRequestData.h"

#include <stdexcept>

#include "framework/hooks/UIManagerHook.h"
#include "framework/logging/MJDebug.h"
#include "platform/codec/JsonLimits.h"
#include "platform/core/Debug.h"
#include "services/config/Configs.h"
#include "services/hooks/CommonSDKHook.h"
#include "services/net/RequestIdentity.h"
#include "services/net/SocketConnect.h"

namespace services {

using nlohmann::ordered_json;

JsonRequestData::JsonRequestData(std::string_view cmd, const ordered_json& params) {
    if (!params.is_null() && !params.is_object())
        throw std::invalid_argument("JsonRequestData: parameters of \"" + std::string(cmd) + "\" are not an object");
    // Works on a copy: the caller's object stays as it was, and null becomes an object that can
    // take keys.
    ordered_json p = params.is_null() ? ordered_json::object() : params;
    const RequestIdentity who = RequestIdentitySource::Current();
    p["userId"] = who.userId;
    // A caller's gameId of 12 stays 12, while a userId or clientId it passes is overwritten.
    if (!p.contains("gameId")) p["gameId"] = who.gameId;
    p["clientId"] = Configs::clientId();

    reqJsonData = ordered_json::object();
    reqJsonData["cmd"] = std::string(cmd);
    reqJsonData["vid"] = Configs::VERSION;
    reqJsonData["params"] = std::move(p);
}

std::string JsonRequestData::GetReqCMDStr() const {
    // Script texts may carry broken UTF-8; replace it rather than fail the request.
    return reqJsonData.dump(-1, ' ', false, ordered_json::error_handler_t::replace);
}

void JsonRequestData::Send() const {
    // Without a socket instance the request is dropped without an error, and SendMsg still returns
    // it.
    if (auto* socket = SocketConnect::Instance()) socket->Send(GetReqCMDStr());
}

std::shared_ptr<JsonRequestData> JsonRequestData::SendMsg(std::string_view cmd, const ordered_json& params) {
    auto request = std::make_shared<JsonRequestData>(cmd, params);
    request->Send();
    return request;
}

std::shared_ptr<JsonRequestData> JsonRequestData::SendMsgStr(std::string_view cmd, std::string_view paramText) {
    framework::MJDebug::Log("打包协议: ===== [{0}]", {engine::Value(cmd)});
    ordered_json params;
    if (!paramText.empty()) {
        // The scripts' text may carry what a server sent; its depth is bounded before the
        // envelope's (recursive) dump walks it.
        std::string error;
        params = engine::ParseJson<ordered_json>(paramText, &error);
        // Empty text leaves params null, which the constructor accepts; the text "null" parses as
        // well but is refused here.
        if (params.is_discarded() || !params.is_object())
            throw std::invalid_argument("JsonRequestData: parameters of \"" + std::string(cmd) +
                                        "\" are not a JSON object" + (error.empty() ? "" : ": " + error));
    }
    return SendMsg(cmd, params);
}

void JsonRequestData::Buy(const std::string& price, const std::string& count, const std::string& productId,
                          const std::string& productName, const std::string& appInfo) {
    engine::Debug::Log("JsonRequestData  appInfo =  " + appInfo);
    framework::UIManagerHook::OpenUIAsyn("NetLoadingPay", engine::Value(1), 1);
    CommonSDKHook::Buy(price, count, productId, productName, appInfo);
}

}  // namespace services
