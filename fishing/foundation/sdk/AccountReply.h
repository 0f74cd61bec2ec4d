#pragma once
// One reply of the fishing account service, read once: {"result": {"code", "info", "token",
// "yidunCaptchaTrackId", "ydc", "bxb", "certificationNew", "result", "chargeInfo"}}. Replies come
// from outside: they are bounded in size and depth, and a member of the wrong type reads as
// absent, so nothing here throws.
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace fishing {

struct AccountReply {
    static constexpr size_t kMaxReplyBytes = 1 << 20;
    static constexpr int kCaptchaRequired = 11394;

    bool json = false;       // the text is a JSON object (within the bounds)
    bool hasResult = false;  // with an object "result"
    std::optional<int64_t> code;
    std::string info;
    std::string token;
    std::string trackId;  // yidunCaptchaTrackId
    std::string ydc;      // the captcha id to show; empty when absent
    int bxb = 0;
    std::optional<int64_t> certificationNew;
    nlohmann::json whole;   // the parsed reply (null when not json)
    nlohmann::json result;  // the "result" object (null when absent)
    std::string error;      // why json is false

    static AccountReply Read(std::string_view text);

    bool ok() const { return code && *code == 0; }
    bool captcha() const { return code && *code == kCaptchaRequired; }
    // result.result (the certification record), null when absent.
    nlohmann::json Nested() const;
    // result.chargeInfo.chargeData.orderIosCode as text, when present.
    std::optional<std::string> OrderIosCode() const;
};

}  // namespace fishing
