#include "framework/logging/LogMask.h"

#include <algorithm>
#include <array>
#include <nlohmann/json.hpp>
#include <vector>

#include "platform/codec/JsonLimits.h"

namespace framework {
namespace {

using Json = nlohmann::ordered_json;  // keeps the key order of the original text

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return Lower(x) == Lower(y); });
}

bool IsKey(std::string_view k, const std::vector<std::string_view>& keys) {
    return std::any_of(keys.begin(), keys.end(), [&](std::string_view x) { return SameIgnoringCase(k, x); });
}

// What loose text is searched for: the secret words and the short forms servers use. The words
// inside longer keys ("accessToken", "jwt_token") are found where they stand.
const std::vector<std::string_view>& LooseSecretKeys() {
    static const std::vector<std::string_view> keys{"token",  "password",    "passwd",      "pwd", "secret", "jwt",
                                                    "key",    "authorcode",  "author_code", "author-code",
                                                    "vcode"};
    return keys;
}

bool EndsValue(char c) { return c == '"' || c == ',' || c == '}' || c == '&'; }

// Where a bracketed value that starts at v ends: past its matching bracket, or the text's end.
size_t SkipBracketed(std::string_view text, size_t v) {
    int depth = 0;
    bool quoted = false;
    for (size_t i = v; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            if (c == '\\') ++i;
            else if (c == '"') quoted = false;
        } else if (c == '"') {
            quoted = true;
        } else if (c == '[' || c == '{') {
            ++depth;
        } else if ((c == ']' || c == '}') && --depth == 0) {
            return i + 1;
        }
    }
    return text.size();
}

// Text that is not JSON (or is nested too deep to walk): one pass over the text. Wherever one of
// the keys starts in any letter case (the longest, when several do) and is followed by a
// separator (an optional quote, then blanks, ':' or '='), the value after it is masked: a
// bracketed value whole, any other as far as the next quote, comma, brace or '&'.
std::string MaskLoose(std::string_view text, const std::vector<std::string_view>& keys) {
    std::array<bool, 256> starts{};
    for (auto k : keys)
        if (!k.empty()) starts[static_cast<unsigned char>(Lower(k[0]))] = true;
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        size_t keyLen = 0;
        if (starts[static_cast<unsigned char>(Lower(text[i]))])
            for (auto k : keys)
                if (k.size() > keyLen && SameIgnoringCase(text.substr(i, k.size()), k)) keyLen = k.size();
        size_t v = i + keyLen;
        if (keyLen > 0) {
            if (v < text.size() && text[v] == '"') ++v;
            const size_t separators = v;
            while (v < text.size() && (text[v] == ' ' || text[v] == ':' || text[v] == '=')) ++v;
            if (v == separators) keyLen = 0;  // a word inside a longer one, not a key
        }
        if (keyLen == 0) {
            out += text[i++];
            continue;
        }
        out.append(text.substr(i, v - i));
        if (v < text.size() && (text[v] == '[' || text[v] == '{')) {
            out += "***";
            i = SkipBracketed(text, v);
            continue;
        }
        if (v < text.size() && text[v] == '"') out += text[v++];
        size_t end = v;
        while (end < text.size() && !EndsValue(text[end])) ++end;
        if (end > v) out += LogMask::Mask(text.substr(v, end - v));
        i = end;
    }
    return out;
}

// Any value of a secret key is masked, whatever its type; only a null stays.
void MaskValue(Json& v) {
    if (v.is_string()) v = LogMask::Mask(v.get<std::string>());
    else if (v.is_number()) v = LogMask::Mask(v.dump());
    else if (!v.is_null()) v = "***";
}

// The parsed text is at most engine::kMaxJsonDepth deep, which bounds this recursion.
template <class IsSecret>
void MaskTree(Json& n, const IsSecret& isSecret) {
    if (n.is_object()) {
        for (auto it = n.begin(); it != n.end(); ++it) {
            if (isSecret(it.key())) MaskValue(*it);
            else MaskTree(*it, isSecret);
        }
    } else if (n.is_array()) {
        for (auto& e : n) MaskTree(e, isSecret);
    }
}

}  // namespace

bool LogMask::IsSecretKey(std::string_view key) {
    // The key's words: split at separators and where a lower-case letter or digit meets an
    // upper-case one ("accessToken", "jwt_token", "AuthorCode").
    std::vector<std::string> words;
    std::string word;
    char prev = 0;
    for (char c : key) {
        const bool separator = c == '_' || c == '-' || c == '.' || c == ' ';
        const bool upper = c >= 'A' && c <= 'Z';
        const bool prevLowerOrDigit = (prev >= 'a' && prev <= 'z') || (prev >= '0' && prev <= '9');
        if ((separator || (upper && prevLowerOrDigit)) && !word.empty()) words.push_back(std::move(word)), word.clear();
        if (!separator) word += Lower(c);
        prev = c;
    }
    if (!word.empty()) words.push_back(std::move(word));
    for (size_t i = 0; i < words.size(); ++i) {
        const std::string_view w = words[i];
        if (w.find("token") != w.npos || w.find("password") != w.npos || w.find("passwd") != w.npos ||
            w.find("secret") != w.npos || w.starts_with("jwt") || w.ends_with("pwd") || w == "authorcode" ||
            w == "key" || w == "vcode")
            return true;
        if (w == "author" && i + 1 < words.size() && words[i + 1] == "code") return true;
    }
    return false;
}

std::string LogMask::Mask(std::string_view s) {
    if (s.size() <= kMaskWhole) return "***";
    return std::string(s.substr(0, 2)) + "***" + std::string(s.substr(s.size() - 2));
}

std::string LogMask::MaskJsonFields(std::string_view jsonText, std::initializer_list<std::string_view> keys) {
    std::vector<std::string_view> k(keys);
    Json j = engine::ParseJson<Json>(jsonText);
    if (j.is_discarded()) return MaskLoose(jsonText, k);
    MaskTree(j, [&](const std::string& key) { return IsKey(key, k); });
    return j.dump();
}

std::string LogMask::MaskSecrets(std::string_view jsonText) {
    Json j = engine::ParseJson<Json>(jsonText);
    if (j.is_discarded()) return MaskLoose(jsonText, LooseSecretKeys());
    MaskTree(j, [](const std::string& key) { return IsSecretKey(key); });
    return j.dump();
}

}  // namespace framework
