#pragma once
// A hall request in its envelope {cmd, vid "2.7", params}. The parameters are completed with
// the account's userId (always set), gameId (only when the caller gave none) and the client id
// (always set); the caller's keys keep their order and a replaced key keeps its place. The ids
// are read when the request is built.
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace services {

class JsonRequestData {
public:
    // A null or missing parameter object becomes an empty one. Parameters that are not an
    // object raise std::invalid_argument.
    JsonRequestData(std::string_view cmd, const nlohmann::ordered_json& params = nullptr);

    nlohmann::ordered_json reqJsonData;

    // The envelope as compact JSON text.
    std::string GetReqCMDStr() const;
    // Queues the text on the hall socket.
    void Send() const;

    static std::shared_ptr<JsonRequestData> SendMsg(std::string_view cmd, const nlohmann::ordered_json& params);
    // The scripts' road: the parameters come as JSON text (empty: none). Text that is not a
    // JSON object raises std::invalid_argument and nothing is sent.
    static std::shared_ptr<JsonRequestData> SendMsgStr(std::string_view cmd, std::string_view paramText);

    // Shows the payment wait window and hands the purchase to the plug-in SDK.
    static void Buy(const std::string& price, const std::string& count, const std::string& productId,
                    const std::string& productName, const std::string& appInfo);
};

}  // namespace services
