// DES decoding of plug-in data: any text under any secrets gives the wrapped text or "", never
// an error; text the client wraps and encrypts decodes back.
//
// Input: from the end, the key length (8 or a wrong one) and the prefix and suffix lengths; from
// the front, the key, the prefix, the suffix and the Base64 text.
#include <fuzzer/FuzzedDataProvider.h>

#include <string>

#include "FuzzSupport.h"
#include "services/net/UtilsEncode.h"

using services::UtilsEncode;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    const size_t keyLength = in.ConsumeBool() ? 8 : in.ConsumeIntegralInRange<size_t>(0, 16);
    const size_t prefixLength = in.ConsumeIntegralInRange<size_t>(0, 24);
    const size_t suffixLength = in.ConsumeIntegralInRange<size_t>(0, 24);
    UtilsEncode::Secrets secrets;
    secrets.desKey = in.ConsumeBytesAsString(keyLength);
    secrets.prefix = in.ConsumeBytesAsString(prefixLength);
    secrets.suffix = in.ConsumeBytesAsString(suffixLength);
    const std::string text = in.ConsumeRemainingBytesAsString();

    const std::string plain = UtilsEncode::DecodePluginData(text, secrets);
    FUZZ_EXPECT(plain.size() <= text.size());

    // The round trip holds for a suffix that the zero padding cannot imitate or shift.
    if (secrets.desKey.size() == 8 && !text.empty() && !secrets.suffix.empty() &&
        secrets.suffix.find('\0') == std::string::npos) {
        const std::string sealed = UtilsEncode::DesNicaiAndBase64(text, UtilsEncode::kPluginData, secrets);
        FUZZ_EXPECT(UtilsEncode::DecodePluginData(sealed, secrets) == text);
    }
    return 0;
}
