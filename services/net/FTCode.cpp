#include "services/net/FTCode.h"

#include <array>
#include <bit>
#include <cstring>
#include <memory>

namespace services {

namespace {

// ((s * 1103515245 + 12345) mod 2^32 >> 16) & 0x7FFF, with the mask folded into the shift:
// bits 16 to 30 of x are the top 15 bits of 2x mod 2^32.
inline uint32_t Next(uint32_t s) { return (s * 2207030490u + 24690u) >> 17; }

// After its first step the generator's state has 15 bits, so eight steps at a time can be
// looked up: for each state, the next eight key bytes and the state after them. The walk from
// any state soon runs into a short cycle, so the entries in use stay in the fastest cache.
struct Steps8 {
    std::array<uint64_t, 32768> keys;
    std::array<uint16_t, 32768> next;
    Steps8() {
        for (uint32_t s0 = 0; s0 < 32768; ++s0) {
            uint32_t s = s0;
            uint64_t k = 0;
            for (int i = 0; i < 8; ++i) {
                s = Next(s);
                k |= static_cast<uint64_t>(s % 255u) << (8 * i);  // byte i of the little-endian word
            }
            keys[s0] = k;
            next[s0] = static_cast<uint16_t>(s);
        }
    }
};

const Steps8& Table() {
    static const std::unique_ptr<const Steps8> table = std::make_unique<const Steps8>();
    return *table;
}

}  // namespace

int32_t FTCode::zqrand(int32_t seed) { return static_cast<int32_t>(Next(static_cast<uint32_t>(seed))); }

void FTCode::xorCodeing(int32_t frameSeed, std::span<uint8_t> bytes) {
    uint8_t* p = bytes.data();
    size_t n = bytes.size();
    if (n == 0) return;
    // The first step takes the full 32-bit seed; from then on the state fits the table, eight
    // key bytes a lookup, the last word only in part. Most frames are short (requests and
    // heartbeats of about 64 bytes), so they take this road too.
    uint32_t s = Next(static_cast<uint32_t>(frameSeed));
    *p++ ^= static_cast<uint8_t>(s % 255u);
    --n;
    const Steps8& t = Table();
    static_assert(std::endian::native == std::endian::little, "the key words are little-endian");
    for (; n >= 8; n -= 8, p += 8) {
        uint64_t word;
        std::memcpy(&word, p, 8);
        word ^= t.keys[s];
        std::memcpy(p, &word, 8);
        s = t.next[s];
    }
    if (n > 0) {
        uint64_t word = 0;
        std::memcpy(&word, p, n);
        word ^= t.keys[s];
        std::memcpy(p, &word, n);
    }
}

int FTCode::ftcode(int32_t frameSeed, int /*direction*/, std::span<uint8_t> bytes, int /*length*/) {
    xorCodeing(frameSeed, bytes);
    return 1;
}

int32_t FTCode::FrameSeed(size_t payloadLength, int32_t connectionSeed) {
    return static_cast<int32_t>(static_cast<uint32_t>(payloadLength) + static_cast<uint32_t>(connectionSeed));
}

}  // namespace services
