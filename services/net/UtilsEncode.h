#pragma once
// The request code of the account and order services, which the server recomputes to accept a
// request: MD5 (upper-case hex) of the Base64 of a DES-ECB encryption of the sorted parameter
// string wrapped in a prefix and a suffix. The key, prefix and suffix are shared with the
// services and come from the settings "sign.desKey", "sign.prefix" and "sign.suffix"; they are
// never logged.
//
// The fishing HTTP client and the plug-in data codec use the same scheme with other byte rules;
// they pass their Variant here rather than keep a copy of it.
#include <array>
#include <cstdint>
#include <map>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace services {

class UtilsEncode {
public:
    // How a member of the family turns the wrapped text into bytes before encryption.
    struct Variant {
        // true: one byte per character, codes 0-255 only (others raise std::overflow_error);
        // false: the UTF-8 bytes as they are.
        bool oneBytePerChar;
        // Padding up to the next multiple of 8, always 1 to 8 units.
        uint8_t padByte;
    };
    static constexpr Variant kAccount{true, '0'};    // this client's account and order requests
    static constexpr Variant kFishing{false, '0'};   // the fishing HTTP client
    static constexpr Variant kPluginData{false, 0};  // the plug-in data codec

    struct Secrets {
        std::string desKey;  // 8 bytes
        std::string prefix;
        std::string suffix;
    };
    // From the settings; raises std::runtime_error when one is missing or the key is not 8 bytes,
    // so nothing is ever signed with an empty secret.
    static Secrets LoadSecrets();

    // Ordinal (byte) key order; the keys this client signs are ASCII, where it equals the
    // services' order.
    using Params = std::map<std::string, std::string>;

    // query + "&" + nicaiKey + "=" + code. Raises (and nothing may be sent) when the text cannot
    // be signed under the variant.
    static std::string GetUrlParamsWithNicai(std::string_view nicaiKey, const Params& urlParamsDict,
                                             const Variant& variant = kAccount);
    static std::string GetUrlParamsWithNicai(std::string_view nicaiKey, const Params& urlParamsDict,
                                             const Variant& variant, const Secrets& secrets);

    // k=v&k=v with the values raw (what is signed) or URL-encoded (what is sent).
    static std::string PlainParams(const Params& params);
    static std::string QueryParams(const Params& params);
    // Keeps a-z A-Z 0-9 - _ . ! * ( ), a space becomes "+", the rest %XX (upper case) per UTF-8 byte.
    static std::string UrlEncode(std::string_view text);

    // The code of a plain parameter string: GetMd5(DesNicaiAndBase64(plain)).
    static std::string RequestCode(std::string_view plain, const Variant& variant, const Secrets& secrets);

    static std::string DesNicaiAndBase64(std::string_view source, const Variant& variant = kAccount);
    static std::string DesNicaiAndBase64(std::string_view source, const Variant& variant, const Secrets& secrets);
    static std::vector<uint8_t> EncryptDesEcb(std::string_view source, std::string_view key,
                                              const Variant& variant = kAccount);
    // A key that is not 8 bytes raises std::invalid_argument.
    static std::array<uint8_t, 8> Encrypt8(std::span<const uint8_t> data, std::span<const uint8_t> keys);
    // 32 upper-case hex digits of the MD5 of the UTF-8 bytes.
    static std::string GetMd5(std::string_view source);

    // The plug-in data codec's inverse: Base64, DES-ECB decryption, then the text between the
    // prefix (at position 0) and the last suffix (past the prefix). Empty when any of it fails;
    // data too short to hold the prefix, the suffix and a text between them is logged as an error.
    static std::string DecodePluginData(std::string_view base64Text);
    static std::string DecodePluginData(std::string_view base64Text, const Secrets& secrets);
};

}  // namespace services
