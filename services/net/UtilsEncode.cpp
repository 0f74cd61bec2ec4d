/*
 * Signs request parameters and reverses the same wrapping for plug-in data. Signing joins the
 * sorted map into plain text, wraps it in prefix and suffix, encrypts it with DES-ECB, encodes
 * that as Base64 and hashes it with MD5; the code is then appended to the URL-encoded query.
 * Overloads without a Secrets argument load the settings on each call and forward to the ones that
 * take it. Text that cannot be converted raises an exception while signing, whereas decoding
 * answers malformed data with an empty string.
 */
#include "services/net/UtilsEncode.h"

#include <nettle/des.h>

#include <cstring>

#include "platform/codec/Base64.h"
#include "platform/core/Debug.h"
#include "platform/core/Guard.h"
#include "platform/web/WWWForm.h"
#include "services/codec/MD5.h"
#include "services/config/ClientSettings.h"

namespace services {
namespace {

constexpr size_t kBlock = 8;

// Decodes the code point starting at s[i] and advances i past it; raises for malformed UTF-8.
uint32_t NextCodePoint(std::string_view s, size_t& i) {
    auto bad = [] { throw std::invalid_argument("UtilsEncode: text is not valid UTF-8"); };
    uint8_t b0 = static_cast<uint8_t>(s[i]);
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    // Continuation bytes announced by the lead byte: 0xC3 gives 1, 0xE2 gives 2, 0xF0 gives 3. A
    // stray continuation byte such as 0x80 gives -1.
    int extra = (b0 & 0xE0) == 0xC0 ? 1 : (b0 & 0xF0) == 0xE0 ? 2 : (b0 & 0xF8) == 0xF0 ? 3 : -1;
    // The remaining size includes the lead byte, so it must exceed extra. The negative case is
    // tested first because the cast would turn -1 into a huge size.
    if (extra < 0 || s.size() - i <= static_cast<size_t>(extra)) bad();
    // The shift leaves just the payload bits of the lead byte. For C3 A9, 0xC3 & 0x1F is 3, and (3
    // << 6) | 0x29 gives 0xE9.
    uint32_t cp = b0 & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        uint8_t b = static_cast<uint8_t>(s[i + static_cast<size_t>(k)]);
        if ((b & 0xC0) != 0x80) bad();
        cp = (cp << 6) | (b & 0x3F);
    }
    static constexpr uint32_t kMin[] = {0, 0x80, 0x800, 0x10000};
    // Rejects overlong forms (C0 80 would decode to 0, below the two-byte minimum 0x80), values
    // past the Unicode range and surrogates.
    if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) bad();
    i += static_cast<size_t>(extra) + 1;
    return cp;
}

// The text's bytes under the variant's rule.
std::vector<uint8_t> TextBytes(std::string_view text, const UtilsEncode::Variant& variant) {
    if (!variant.oneBytePerChar) return std::vector<uint8_t>(text.begin(), text.end());
    std::vector<uint8_t> out;
    // Each character yields one byte, so the output never exceeds the text; the extra block lets
    // EncryptDesEcb pad without reallocating.
    out.reserve(text.size() + kBlock);
    for (size_t i = 0; i < text.size();) {
        uint32_t cp = NextCodePoint(text, i);
        // U+00E9 becomes the single byte 0xE9, while U+20AC has no one-byte form and stops the
        // signing instead of being replaced.
        if (cp > 0xFF) throw std::overflow_error("UtilsEncode: a character above 255 cannot be signed");
        out.push_back(static_cast<uint8_t>(cp));
    }
    return out;
}

struct DesKey {
    des_ctx ctx;
    explicit DesKey(std::span<const uint8_t> key) {
        // des_set_key reads exactly 8 bytes from a bare pointer, so the length must be checked
        // before the call.
        if (key.size() != DES_KEY_SIZE) throw std::invalid_argument("UtilsEncode: the DES key must be 8 bytes");
        // Weak keys still give a working schedule; the key is fixed by the services anyway.
        des_set_key(&ctx, key.data());
    }
    ~DesKey() { std::memset(&ctx, 0, sizeof ctx); }
};

}  // namespace

UtilsEncode::Secrets UtilsEncode::LoadSecrets() {
    Secrets s{ClientSettings::GetString("sign.desKey"), ClientSettings::GetString("sign.prefix"),
              ClientSettings::GetString("sign.suffix")};
    // The key length counts the bytes of the stored string. A one-byte-per-character variant
    // converts the key again later, and DesKey checks the converted length.
    if (s.desKey.size() != DES_KEY_SIZE || s.prefix.empty() || s.suffix.empty())
        throw std::runtime_error("UtilsEncode: the signing settings sign.desKey, sign.prefix and sign.suffix are missing "
                                 "or invalid");
    return s;
}

std::string UtilsEncode::UrlEncode(std::string_view text) { return engine::WWWForm::EscapeField(text, "-_.!*()"); }

std::string UtilsEncode::PlainParams(const Params& params) {
    std::string out;
    for (const auto& [k, v] : params) {
        // Every pair adds at least "=", so a non-empty output reliably means that a pair came
        // before. {b:2, a:1} gives "a=1&b=2"; an empty map gives "".
        if (!out.empty()) out.push_back('&');
        out.append(k).push_back('=');
        out.append(v);
    }
    return out;
}

std::string UtilsEncode::QueryParams(const Params& params) {
    std::string out;
    for (const auto& [k, v] : params) {
        if (!out.empty()) out.push_back('&');
        out.append(k).push_back('=');
        // Only values are escaped; keys are copied as they are, so they must not need escaping.
        out.append(UrlEncode(v));
    }
    return out;
}

std::string UtilsEncode::GetUrlParamsWithNicai(std::string_view nicaiKey, const Params& urlParamsDict,
                                               const Variant& variant) {
    return GetUrlParamsWithNicai(nicaiKey, urlParamsDict, variant, LoadSecrets());
}

std::string UtilsEncode::GetUrlParamsWithNicai(std::string_view nicaiKey, const Params& urlParamsDict,
                                               const Variant& variant, const Secrets& secrets) {
    // The code covers the raw values, not the escaped query. Both strings come from the same map,
    // so their pairs have the same order.
    std::string code = RequestCode(PlainParams(urlParamsDict), variant, secrets);
    std::string out = QueryParams(urlParamsDict);
    out.push_back('&');
    out.append(nicaiKey).push_back('=');
    out.append(code);
    return out;
}

std::string UtilsEncode::RequestCode(std::string_view plain, const Variant& variant, const Secrets& secrets) {
    // The hash runs over the Base64 characters, not over the cipher bytes.
    return GetMd5(DesNicaiAndBase64(plain, variant, secrets));
}

std::string UtilsEncode::DesNicaiAndBase64(std::string_view source, const Variant& variant) {
    return DesNicaiAndBase64(source, variant, LoadSecrets());
}

std::string UtilsEncode::DesNicaiAndBase64(std::string_view source, const Variant& variant, const Secrets& secrets) {
    std::string wrapped;
    wrapped.reserve(secrets.prefix.size() + source.size() + secrets.suffix.size());
    wrapped.append(secrets.prefix).append(source).append(secrets.suffix);
    return engine::Base64::Encode(EncryptDesEcb(wrapped, secrets.desKey, variant));
}

std::vector<uint8_t> UtilsEncode::EncryptDesEcb(std::string_view source, std::string_view key, const Variant& variant) {
    // The key follows the same byte rule as the text and must come out as 8 bytes.
    std::vector<uint8_t> keyBytes = TextBytes(key, variant);
    DesKey des(keyBytes);
    std::vector<uint8_t> data = TextBytes(source, variant);
    // Always 1 to 8 padding units, so the length grows to the next multiple of 8.
    data.resize((data.size() / kBlock + 1) * kBlock, variant.padByte);
    // The cipher needs whole blocks: 10 bytes of text are 16 here, and 16 are 24. ECB does not
    // chain blocks, and the buffer is encrypted in place.
    des_encrypt(&des.ctx, data.size(), data.data(), data.data());
    return data;
}

std::array<uint8_t, 8> UtilsEncode::Encrypt8(std::span<const uint8_t> data, std::span<const uint8_t> keys) {
    // Exactly one block, with no padding and no text conversion; data and key are used as raw
    // bytes.
    if (data.size() != kBlock) throw std::invalid_argument("UtilsEncode: a DES block is 8 bytes");
    DesKey des(keys);
    std::array<uint8_t, 8> out;
    des_encrypt(&des.ctx, kBlock, out.data(), data.data());
    return out;
}

std::string UtilsEncode::GetMd5(std::string_view source) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    MD5::Digest d = MD5::ComputeHash(source);
    std::string out(32, '0');
    for (size_t i = 0; i < d.size(); ++i) {
        // High nibble first: byte 0x3F is written as "3F". The 16 digest bytes fill all 32 places.
        out[2 * i] = kHex[d[i] >> 4];
        out[2 * i + 1] = kHex[d[i] & 15];
    }
    return out;
}

std::string UtilsEncode::DecodePluginData(std::string_view base64Text) {
    return DecodePluginData(base64Text, LoadSecrets());
}

std::string UtilsEncode::DecodePluginData(std::string_view base64Text, const Secrets& secrets) {
    std::vector<uint8_t> bytes;
    if (!engine::Base64::TryDecode(base64Text, bytes) || bytes.empty() || bytes.size() % kBlock != 0) return "";
    // Only the lengths go to the log: the text and the secrets stay out of it.
    const size_t wrapping = secrets.prefix.size() + secrets.suffix.size();
    GUARD_OR_RETURN(engine::Debug::LogError, bytes.size() > wrapping, "UtilsEncode",
                    "plug-in data of " + std::to_string(bytes.size()) + " bytes is too short to hold its prefix and suffix (" +
                        std::to_string(secrets.prefix.size()) + " + " + std::to_string(secrets.suffix.size()) +
                        " bytes) and a text between them",
                    "");
    // The key bytes are taken unconverted here, which matches the variants that do not use one
    // byte per character.
    std::vector<uint8_t> keyBytes(secrets.desKey.begin(), secrets.desKey.end());
    if (keyBytes.size() != DES_KEY_SIZE) return "";
    DesKey des(keyBytes);
    des_decrypt(&des.ctx, bytes.size(), bytes.data(), bytes.data());
    std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    // DES itself does not report a wrong key, so a missing prefix is the first sign of one.
    if (text.substr(0, secrets.prefix.size()) != secrets.prefix) return "";
    // Searching from the back finds the suffix in front of the padding, and leaves earlier
    // occurrences inside the text alone.
    size_t end = text.rfind(secrets.suffix);
    // An end inside the prefix would make the length below wrap around. With a 4-byte prefix and
    // the suffix at 9, the result is the 5 bytes from offset 4; a suffix at 4 gives "".
    if (end == std::string_view::npos || end <= secrets.prefix.size()) return "";
    return std::string(text.substr(secrets.prefix.size(), end - secrets.prefix.size()));
}

}  // namespace services
