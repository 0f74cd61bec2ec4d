/*
 * Encrypts text with AES, block by block without chaining, into Base64, and decrypts it again.
 * Both directions take the key from the call if given, else from a process-wide override, else
 * from the settings. The override is shared by all threads under a mutex, and a fresh cipher
 * context is built for each call. A bad key length, cipher length or padding raises an exception.
 */
#include "services/storage/DataEncryptionAndDecryptionManager.h"

#include <nettle/aes.h>

#include <cstring>
#include <mutex>
#include <stdexcept>
#include <vector>

#include "platform/codec/Base64.h"
#include "services/config/ClientSettings.h"

namespace services {
namespace {

constexpr size_t kBlock = AES_BLOCK_SIZE;

// The optional separates "no override" from an empty one: an empty override is still used, and Aes
// then rejects its length.
struct KeyOverride {
    std::mutex mutex;
    std::optional<std::string> key;
};

// A function-local static is built on first use, and the language makes that thread-safe.
KeyOverride& Override() {
    static KeyOverride o;
    return o;
}

// One AES context of the key's size, wiped when done.
class Aes {
public:
    Aes(std::string_view key, bool encrypt) : size_(key.size()) {
        auto k = reinterpret_cast<const uint8_t*>(key.data());
        switch (size_) {
            // Encryption and decryption need different key schedules, so an object works only in
            // the direction it was built for.
            case 16: encrypt ? aes128_set_encrypt_key(&c128_, k) : aes128_set_decrypt_key(&c128_, k); break;
            case 24: encrypt ? aes192_set_encrypt_key(&c192_, k) : aes192_set_decrypt_key(&c192_, k); break;
            case 32: encrypt ? aes256_set_encrypt_key(&c256_, k) : aes256_set_decrypt_key(&c256_, k); break;
            default: throw std::invalid_argument("AES key must be 16, 24 or 32 bytes, not " + std::to_string(size_));
        }
    }
    ~Aes() {
        std::memset(&c128_, 0, sizeof c128_);
        std::memset(&c192_, 0, sizeof c192_);
        std::memset(&c256_, 0, sizeof c256_);
    }
    // Works in place and needs a length that is a multiple of 16; callers ensure that beforehand.
    void Encrypt(std::vector<uint8_t>& d) const {
        switch (size_) {
            case 16: aes128_encrypt(&c128_, d.size(), d.data(), d.data()); break;
            case 24: aes192_encrypt(&c192_, d.size(), d.data(), d.data()); break;
            default: aes256_encrypt(&c256_, d.size(), d.data(), d.data()); break;
        }
    }
    void Decrypt(std::vector<uint8_t>& d) const {
        switch (size_) {
            case 16: aes128_decrypt(&c128_, d.size(), d.data(), d.data()); break;
            case 24: aes192_decrypt(&c192_, d.size(), d.data(), d.data()); break;
            default: aes256_decrypt(&c256_, d.size(), d.data(), d.data()); break;
        }
    }

private:
    // The key length selects which one of the three contexts is set up and used.
    size_t size_;
    aes128_ctx c128_{};
    aes192_ctx c192_{};
    aes256_ctx c256_{};
};

std::string ChooseKey(const std::optional<std::string>& key) {
    return key ? *key : DataEncryptionAndDecryptionManager::KeyValue();
}

}  // namespace

std::string DataEncryptionAndDecryptionManager::KeyValue() {
    {
        auto& o = Override();
        std::lock_guard lock(o.mutex);
        // Returns a copy made under the lock, so a later change cannot affect the caller. The lock
        // is released before the settings are read.
        if (o.key) return *o.key;
    }
    return ClientSettings::GetString("crypto.aesKey");
}

void DataEncryptionAndDecryptionManager::KeyValue(std::string key) {
    auto& o = Override();
    std::lock_guard lock(o.mutex);
    o.key = std::move(key);
}

void DataEncryptionAndDecryptionManager::ResetKeyValue() {
    auto& o = Override();
    std::lock_guard lock(o.mutex);
    // From here on KeyValue() reads the setting again.
    o.key.reset();
}

std::string DataEncryptionAndDecryptionManager::Encryption(std::string_view content, const std::optional<std::string>& key) {
    Aes aes(ChooseKey(key), true);
    std::vector<uint8_t> data(content.begin(), content.end());
    // 5 bytes get 11 bytes of value 11; 16 bytes get a full block of 16, so decryption always has
    // padding to remove.
    const size_t pad = kBlock - data.size() % kBlock;  // PKCS#7: 1 to 16 bytes
    data.resize(data.size() + pad, static_cast<uint8_t>(pad));
    aes.Encrypt(data);
    return engine::Base64::Encode(data);
}

std::string DataEncryptionAndDecryptionManager::Decryption(std::string_view content, const std::optional<std::string>& key) {
    Aes aes(ChooseKey(key), false);
    std::vector<uint8_t> data = engine::Base64::Decode(content);
    // The empty case must stop here, because data.back() below needs at least one byte.
    if (data.empty() || data.size() % kBlock != 0)
        throw std::runtime_error("AES: the cipher text is not a whole number of blocks");
    aes.Decrypt(data);
    const uint8_t pad = data.back();
    bool ok = pad >= 1 && pad <= kBlock;
    // Every padding byte must equal the count. The range check on pad comes first and keeps the
    // index inside the last block.
    for (size_t i = 0; ok && i < pad; ++i) ok = data[data.size() - 1 - i] == pad;
    // A wrong key usually shows up here, since AES itself reports nothing.
    if (!ok) throw std::runtime_error("AES: padding is invalid");
    return std::string(data.begin(), data.end() - pad);
}

}  // namespace services
