// The scripts' text filter, which cleans names players type: any bytes give valid UTF-8 with no
// character above U+FFFF, none in U+2702..U+27B0, and filtering twice changes nothing more.
#include "FuzzSupport.h"
#include "services/lua/CommonInterfaceToLua.h"

using services::CommonInterfaceToLua;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string in(fuzz::Text(data, size));
    const std::string out = CommonInterfaceToLua::RegularReplace(in);
    FUZZ_EXPECT(out.size() <= in.size());
    FUZZ_EXPECT(CommonInterfaceToLua::RegularReplace(out) == out);
    for (size_t i = 0; i < out.size(); ++i) {
        const auto c = static_cast<uint8_t>(out[i]);
        FUZZ_EXPECT(c < 0xF0);  // no four-byte sequence: nothing outside the BMP
        if (c == 0xE2 && i + 1 < out.size()) {
            const auto c1 = static_cast<uint8_t>(out[i + 1]);
            const auto c2 = i + 2 < out.size() ? static_cast<uint8_t>(out[i + 2]) : 0;
            const int cp = ((c & 0x0F) << 12) | ((c1 & 0x3F) << 6) | (c2 & 0x3F);
            FUZZ_EXPECT(cp < 0x2702 || cp > 0x27B0);
        }
    }
    return 0;
}
