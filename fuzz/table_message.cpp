// The table client's decoding of an inflated server payload: binary "$fs" messages (fire
// response, fire broadcast, catch success in both forms, catch failed) and JSON objects. Every
// outcome is a message, nothing, or an error with its reason, never more than one; a decoded
// binary message starts with "cmd"; each decoder agrees with the dispatching one.
#include "FuzzSupport.h"
#include "fishing/battle/net/NetCoder.h"

using fishing::NetCoder;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);
    const auto d = NetCoder::DecodeInflated(bytes);
    FUZZ_EXPECT(!(d.message && !d.error.empty()));
    const bool binary = size >= 3 && data[0] == 0x24 && data[1] == 0x66 && data[2] == 0x73;
    if (d.message) FUZZ_EXPECT(d.message->is_object());
    if (binary && size >= 4) {
        std::optional<fishing::JObject> direct;
        bool known = true;
        switch (data[3]) {
            case NetCoder::CMD_FIRE_RESPONSE: direct = NetCoder::DecodeFireResponse(bytes); break;
            case NetCoder::CMD_FIRE_BROADCAST: direct = NetCoder::DecodeFireBroadCast(bytes); break;
            case NetCoder::CMD_CATCH_SUCCESS: direct = NetCoder::DecodeCatchSuccess(bytes); break;
            case NetCoder::CMD_CATCH_SUCCESS2: direct = NetCoder::DecodeCatchSuccess2(bytes); break;
            case NetCoder::CMD_CATCH_FAILED: direct = NetCoder::DecodeCatchFailed(bytes); break;
            default: known = false;
        }
        FUZZ_EXPECT(direct.has_value() == d.message.has_value());
        if (!known) FUZZ_EXPECT(!d.message && d.error.empty());
        if (d.message) {
            FUZZ_EXPECT(direct->dump() == d.message->dump());  // NaN floats compare unequal to themselves
            FUZZ_EXPECT(d.message->begin().key() == "cmd");
        }
    }
    return 0;
}
