// AES decoding of stored cipher texts: any text with any key is decoded or refused with one of
// the documented errors; what the client encrypts decrypts back.
//
// Input: the first byte picks the key length (16, 24, 32 or a wrong one), the key bytes follow,
// the rest is the cipher text.
#include <fuzzer/FuzzedDataProvider.h>

#include <stdexcept>
#include <string>

#include "FuzzSupport.h"
#include "platform/codec/Base64.h"
#include "services/storage/DataEncryptionAndDecryptionManager.h"

using services::DataEncryptionAndDecryptionManager;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    static constexpr size_t kLengths[] = {16, 24, 32, 15, 0};
    const size_t keyLength = kLengths[in.ConsumeIntegralInRange<size_t>(0, 4)];
    const std::string key = in.ConsumeBytesAsString(keyLength);
    const std::string cipher = in.ConsumeRemainingBytesAsString();
    const bool goodKey = key.size() == 16 || key.size() == 24 || key.size() == 32;

    try {
        const std::string plain = DataEncryptionAndDecryptionManager::Decryption(cipher, key);
        FUZZ_EXPECT(goodKey);
        FUZZ_EXPECT(plain.size() < cipher.size());
    } catch (const std::invalid_argument&) {
        FUZZ_EXPECT(!goodKey);
    } catch (const engine::Base64FormatError&) {
    } catch (const std::runtime_error&) {
    }

    if (goodKey) {
        const std::string sealed = DataEncryptionAndDecryptionManager::Encryption(cipher, key);
        FUZZ_EXPECT(DataEncryptionAndDecryptionManager::Decryption(sealed, key) == cipher);
    }
    return 0;
}
