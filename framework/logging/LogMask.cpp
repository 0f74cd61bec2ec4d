#include "framework/logging/LogMask.h"

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>
#include <functional>
#include <vector>

namespace framework {
namespace {

bool IsKey(std::string_view k, const std::vector<std::string_view>& keys) {
    return std::find(keys.begin(), keys.end(), k) != keys.end();
}

std::string MaskLoose(std::string_view text, const std::vector<std::string_view>& keys) {
    std::string out(text);
    for (auto key : keys) {
        size_t pos = 0;
        while ((pos = out.find(key, pos)) != std::string::npos) {
            size_t i = pos + key.size();
            if (i < out.size() && out[i] == '"') ++i;
            while (i < out.size() && (out[i] == ' ' || out[i] == ':' || out[i] == '=')) ++i;
            if (i < out.size() && out[i] == '"') ++i;
            size_t end = i;
            while (end < out.size() && out[end] != '"' && out[end] != ',' && out[end] != '}' && out[end] != '&')
                ++end;
            if (end > i) {
                std::string masked = LogMask::Mask(std::string_view(out).substr(i, end - i));
                out.replace(i, end - i, masked);
                end = i + masked.size();
            }
            pos = std::max(end, pos + key.size());
        }
    }
    return out;
}

}  // namespace

std::string LogMask::Mask(std::string_view s) {
    if (s.size() <= 6) return "***";
    return std::string(s.substr(0, 2)) + "***" + std::string(s.substr(s.size() - 2));
}

std::string LogMask::MaskJsonFields(std::string_view jsonText, std::initializer_list<std::string_view> keys) {
    std::vector<std::string_view> k(keys);
    auto j = nlohmann::ordered_json::parse(jsonText, nullptr, false);
    if (j.is_discarded()) return MaskLoose(jsonText, k);
    // ordered_json keeps the key order of the original text.
    std::function<void(nlohmann::ordered_json&)> walk = [&](nlohmann::ordered_json& n) {
        if (n.is_object()) {
            for (auto it = n.begin(); it != n.end(); ++it) {
                if (IsKey(it.key(), k) && (it->is_string() || it->is_number())) {
                    std::string v = it->is_string() ? it->get<std::string>() : it->dump();
                    *it = Mask(v);
                } else {
                    walk(*it);
                }
            }
        } else if (n.is_array()) {
            for (auto& e : n) walk(e);
        }
    };
    walk(j);
    return j.dump();
}

std::string LogMask::MaskSecrets(std::string_view jsonText) {
    return MaskJsonFields(jsonText, {"token", "author_code", "authorCode", "password", "passwd", "pwd", "jwttoken",
                                     "jwtToken", "loginToken", "lastLoginToken", "key", "secret", "snsToken",
                                     "snsRefreshToken", "vcode"});
}

}  // namespace framework
