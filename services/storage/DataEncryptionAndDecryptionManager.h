#pragma once
// A small text cipher the scripts may use: AES in ECB mode with PKCS#7 padding over UTF-8,
// Base64 outside. ECB is deterministic (the same text always gives the same cipher text), so
// this is obfuscation for local values, not protection for secrets.
//
// The default key is the setting "crypto.aesKey" (KeyValue can override it for this run). Key
// texts must be 16, 24 or 32 bytes of UTF-8. Every error reaches the caller: a wrong key length
// (std::invalid_argument), text that is not Base64 (engine::Base64FormatError), a cipher text
// that is not whole blocks or whose padding is wrong (std::runtime_error).
#include <optional>
#include <string>
#include <string_view>

namespace services {

class DataEncryptionAndDecryptionManager {
public:
    static std::string KeyValue();
    static void KeyValue(std::string key);

    static std::string Encryption(std::string_view content, const std::optional<std::string>& key = std::nullopt);
    static std::string Decryption(std::string_view content, const std::optional<std::string>& key = std::nullopt);

    // Back to the setting (tests, engine reset).
    static void ResetKeyValue();
};

}  // namespace services
