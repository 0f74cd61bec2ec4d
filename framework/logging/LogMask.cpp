#include "framework/logging/LogMask.h"

#include <algorithm>
#include <array>
#include <nlohmann/json.hpp>
#include <vector>

#include "platform/codec/JsonLimits.h"

namespace framework {
namespace {

using Json = nlohmann::ordered_json;  // keeps the key order of the original text

bool IsKey(std::string_view k, const std::vector<std::string_view>& keys) {
    return std::find(keys.begin(), keys.end(), k) != keys.end();
}

bool EndsValue(char c) { return c == '"' || c == ',' || c == '}' || c == '&'; }

// Text that is not JSON (or is nested too deep to walk): one pass over the text. Wherever one of
// the keys starts (the longest, when several do), the value after it (an optional quote, then
// blanks, ':' or '=', then an optional quote) is masked as far as the next quote, comma, brace
// or '&'.
std::string MaskLoose(std::string_view text, const std::vector<std::string_view>& keys) {
    std::array<bool, 256> starts{};
    for (auto k : keys)
        if (!k.empty()) starts[static_cast<unsigned char>(k[0])] = true;
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        size_t keyLen = 0;
        if (starts[static_cast<unsigned char>(text[i])])
            for (auto k : keys)
                if (k.size() > keyLen && k[0] == text[i] && text.substr(i, k.size()) == k) keyLen = k.size();
        if (keyLen == 0) {
            out += text[i++];
            continue;
        }
        size_t v = i + keyLen;
        if (v < text.size() && text[v] == '"') ++v;
        while (v < text.size() && (text[v] == ' ' || text[v] == ':' || text[v] == '=')) ++v;
        if (v < text.size() && text[v] == '"') ++v;
        size_t end = v;
        while (end < text.size() && !EndsValue(text[end])) ++end;
        out.append(text.substr(i, v - i));
        if (end > v) out += LogMask::Mask(text.substr(v, end - v));
        i = end;
    }
    return out;
}

// The parsed text is at most engine::kMaxJsonDepth deep, which bounds this recursion.
void MaskTree(Json& n, const std::vector<std::string_view>& keys) {
    if (n.is_object()) {
        for (auto it = n.begin(); it != n.end(); ++it) {
            if (IsKey(it.key(), keys) && (it->is_string() || it->is_number())) {
                *it = LogMask::Mask(it->is_string() ? it->get<std::string>() : it->dump());
            } else {
                MaskTree(*it, keys);
            }
        }
    } else if (n.is_array()) {
        for (auto& e : n) MaskTree(e, keys);
    }
}

}  // namespace

std::string LogMask::Mask(std::string_view s) {
    if (s.size() <= kMaskWhole) return "***";
    return std::string(s.substr(0, 2)) + "***" + std::string(s.substr(s.size() - 2));
}

std::string LogMask::MaskJsonFields(std::string_view jsonText, std::initializer_list<std::string_view> keys) {
    std::vector<std::string_view> k(keys);
    Json j = engine::ParseJson<Json>(jsonText);
    if (j.is_discarded()) return MaskLoose(jsonText, k);
    MaskTree(j, k);
    return j.dump();
}

std::string LogMask::MaskSecrets(std::string_view jsonText) {
    return MaskJsonFields(jsonText, {"token", "author_code", "authorCode", "password", "passwd", "pwd", "jwttoken",
                                     "jwtToken", "loginToken", "lastLoginToken", "key", "secret", "snsToken",
                                     "snsRefreshToken", "vcode"});
}

}  // namespace framework
