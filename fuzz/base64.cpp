// Base64 decoding of outside text: Decode and TryDecode agree; what decodes encodes back to
// text that decodes to the same bytes; any bytes encode and decode back.
#include <vector>

#include "FuzzSupport.h"
#include "platform/codec/Base64.h"

using engine::Base64;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text = fuzz::Text(data, size);
    std::vector<uint8_t> tried;
    const bool ok = Base64::TryDecode(text, tried);
    try {
        const std::vector<uint8_t> decoded = Base64::Decode(text);
        FUZZ_EXPECT(ok && decoded == tried);
        FUZZ_EXPECT(Base64::Decode(Base64::Encode(decoded)) == decoded);
        FUZZ_EXPECT(decoded.size() <= size / 4 * 3);
    } catch (const engine::Base64FormatError&) {
        FUZZ_EXPECT(!ok && tried.empty());
    }

    const std::vector<uint8_t> bytes(data, data + size);
    const std::string encoded = Base64::Encode(bytes);
    FUZZ_EXPECT(encoded.size() == (size + 2) / 3 * 4);
    FUZZ_EXPECT(Base64::Decode(encoded) == bytes);
    return 0;
}
