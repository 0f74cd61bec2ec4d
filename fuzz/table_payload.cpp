// A received table payload as the receive thread decodes it: the first two bytes are the
// connection seed, the rest the scrambled payload. Unscrambling, inflation into the fixed 64 KiB
// area and decoding agree with the plain route (bounded inflate, then the message decoder), and
// one inflater serves every payload after any failure.
#include <vector>

#include "FuzzSupport.h"
#include "fishing/battle/net/NetCoder.h"
#include "fishing/battle/net/NetInflater.h"
#include "services/codec/ZlibCompress.h"

using fishing::NetCoder;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fishing::NetInflater inflater;
    if (size < 2 || size - 2 > NetCoder::MaxPayload) return 0;
    const int32_t seed = (data[0] << 8) | data[1];
    std::vector<uint8_t> payload(data + 2, data + size);
    const std::vector<uint8_t> wire = payload;
    const auto d = NetCoder::Decode(payload, seed, inflater);
    FUZZ_EXPECT(!(d.message && !d.error.empty()));

    std::vector<uint8_t> plain = wire;
    NetCoder::XorCodeing(plain.data(), 0, plain.size(), seed);
    FUZZ_EXPECT(plain == payload);  // unscrambled in place
    const auto inflated = services::ZlibCompress::DecompressBytes(plain, fishing::NetInflater::Capacity);
    if (!inflated) {
        FUZZ_EXPECT(!d.message && !d.error.empty());
        return 0;
    }
    const auto expect = NetCoder::DecodeInflated(*inflated);
    FUZZ_EXPECT(expect.message.has_value() == d.message.has_value());
    if (expect.message) FUZZ_EXPECT(expect.message->dump() == d.message->dump());  // NaN is not equal to itself
    FUZZ_EXPECT(expect.error == d.error);
    return 0;
}
