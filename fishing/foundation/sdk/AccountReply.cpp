/*
 * Turns a reply text into a flat record in one pass: size check, parse, then the members of
 * "result". Each stage that fails returns the record as filled so far, so json and hasResult tell
 * how far it got and the remaining fields keep their defaults. Nested and OrderIosCode look up
 * rarer members later in the stored result object.
 */
#include "fishing/foundation/sdk/AccountReply.h"

#include <cmath>
#include <limits>

#include "platform/codec/JsonLimits.h"

namespace fishing {

namespace {
// An integer member, also when the service writes it as a whole float or a decimal text.
std::optional<int64_t> Integer(const nlohmann::json& obj, const char* key) {
    auto it = obj.find(key);
    if (it == obj.end()) return std::nullopt;
    if (it->is_number_integer()) {
        // A larger unsigned value would turn negative in the conversion, so it reads as absent.
        if (it->is_number_unsigned() && it->get<uint64_t>() > static_cast<uint64_t>(INT64_MAX)) return std::nullopt;
        return it->get<int64_t>();
    }
    if (it->is_number_float()) {
        const double d = it->get<double>();
        // Infinity equals its own floor, hence the separate finite test. The bound stays just
        // below 2^63, about 9.223e18, beyond which the cast is undefined. 11394.0 reads as 11394,
        // 1.5 as absent.
        if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9.2e18) return static_cast<int64_t>(d);
        return std::nullopt;
    }
    if (it->is_string()) {
        const std::string& s = it->get_ref<const std::string&>();
        if (s.empty() || s.size() > 19) return std::nullopt;
        size_t i = s[0] == '-' ? 1 : 0;
        // A lone "-" has no digits and is no number.
        if (i == s.size()) return std::nullopt;
        int64_t v = 0;
        for (; i < s.size(); ++i) {
            if (s[i] < '0' || s[i] > '9') return std::nullopt;
            v = v * 10 + (s[i] - '0');
        }
        return s[0] == '-' ? -v : v;
    }
    return std::nullopt;
}

std::string Text(const nlohmann::json& obj, const char* key) {
    auto it = obj.find(key);
    if (it == obj.end() || it->is_null()) return "";
    if (it->is_string()) return it->get<std::string>();
    // Whole numbers are accepted as text, 12 as "12"; floats, booleans and containers read as
    // empty.
    if (it->is_number_integer()) return it->dump();
    return "";
}
}  // namespace

AccountReply AccountReply::Read(std::string_view text) {
    AccountReply r;
    if (text.size() > kMaxReplyBytes) {
        r.error = "reply larger than " + std::to_string(kMaxReplyBytes) + " bytes";
        return r;
    }
    nlohmann::json j = engine::ParseJson(text, &r.error);
    if (j.is_discarded() || !j.is_object()) {
        // The parser's own message is kept if there is one; valid JSON such as an array gets this
        // text.
        if (r.error.empty()) r.error = "reply is not a JSON object";
        return r;
    }
    r.json = true;
    r.whole = std::move(j);
    auto res = r.whole.find("result");
    // json stays true with an empty error here, so callers have to look at hasResult or code as
    // well.
    if (res == r.whole.end() || !res->is_object()) return r;
    r.hasResult = true;
    // A copy, so that whole still holds the complete reply.
    r.result = *res;
    r.code = Integer(r.result, "code");
    r.info = Text(r.result, "info");
    r.token = Text(r.result, "token");
    r.trackId = Text(r.result, "yidunCaptchaTrackId");
    r.ydc = Text(r.result, "ydc");
    // A value that does not fit 32 bits leaves bxb at 0 instead of being cut.
    if (auto b = Integer(r.result, "bxb"); b && *b >= INT32_MIN && *b <= INT32_MAX) r.bxb = static_cast<int>(*b);
    r.certificationNew = Integer(r.result, "certificationNew");
    return r;
}

nlohmann::json AccountReply::Nested() const {
    if (!hasResult) return nullptr;
    auto it = result.find("result");
    // Returned whatever its type, so the caller checks for an object before reading members.
    return it == result.end() ? nlohmann::json() : *it;
}

std::optional<std::string> AccountReply::OrderIosCode() const {
    if (!hasResult) return std::nullopt;
    auto ci = result.find("chargeInfo");
    if (ci == result.end() || !ci->is_object()) return std::nullopt;
    auto cd = ci->find("chargeData");
    if (cd == ci->end() || !cd->is_object()) return std::nullopt;
    auto code = cd->find("orderIosCode");
    if (code == cd->end()) return std::nullopt;
    if (code->is_string()) return code->get<std::string>();
    // A numeric code is written as its JSON text, 1234 as "1234". Floats pass too, unlike in Text.
    if (code->is_number()) return code->dump();
    return std::nullopt;
}

}  // namespace fishing
