#include "services/net/FTCode.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <memory>
#include <vector>

namespace services {

namespace {

// ((s * 1103515245 + 12345) mod 2^32 >> 16) & 0x7FFF, with the mask folded into the shift:
// bits 16 to 30 of x are the top 15 bits of 2x mod 2^32.
inline uint32_t Next(uint32_t s) { return (s * 2207030490u + 24690u) >> 17; }

// After its first step the generator's state has 15 bits, so eight steps at a time can be
// looked up: for each state, the next eight key bytes and the state after them. Every walk soon
// runs into one of a few short cycles (at most 763 steps in, at most 209 long), where the key is
// periodic: for each cycle the key bytes are laid out once, repeated over a few KiB, so the rest
// of a long payload is XORed against plain memory instead of stepping the generator.
struct Steps8 {
    static constexpr size_t kSpan = 4096;  // key bytes per pass over a cycle's layout, at least
    struct Cycle {
        size_t span = 0;             // a whole number of periods, >= kSpan
        std::vector<uint8_t> bytes;  // span + one period: any start within a period fits
    };
    std::array<uint64_t, 32768> keys;
    std::array<uint16_t, 32768> next;
    std::array<int16_t, 32768> cyclePos;  // position within its cycle, -1 off every cycle
    std::array<uint8_t, 32768> cycleOf;
    std::vector<Cycle> cycles;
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
        cyclePos.fill(-1);
        std::vector<uint32_t> walkOf(32768, 0);  // the walk that met a state first, 0 for none
        for (uint32_t s0 = 0; s0 < 32768; ++s0) {
            // Walk until a state repeats; one first met by this very walk starts a new cycle.
            const uint32_t walk = s0 + 1;
            uint32_t s = s0;
            while (walkOf[s] == 0) {
                walkOf[s] = walk;
                s = Next(s);
            }
            if (walkOf[s] != walk) continue;
            std::vector<uint32_t> states;
            uint32_t c = s;
            do {
                states.push_back(c);
                c = Next(c);
            } while (c != s);
            Cycle cycle;
            const size_t period = states.size();
            cycle.span = (kSpan + period - 1) / period * period;
            cycle.bytes.resize(cycle.span + period);
            for (size_t i = 0; i < cycle.bytes.size(); ++i)
                cycle.bytes[i] = static_cast<uint8_t>(states[(i + 1) % period] % 255u);
            for (size_t j = 0; j < period; ++j) {
                cyclePos[states[j]] = static_cast<int16_t>(j);
                cycleOf[states[j]] = static_cast<uint8_t>(cycles.size());
            }
            cycles.push_back(std::move(cycle));
        }
    }
};

const Steps8& Table() {
    static const std::unique_ptr<const Steps8> table = std::make_unique<const Steps8>();
    return *table;
}

void XorWith(uint8_t* p, const uint8_t* key, size_t n) {
    for (; n >= 32; n -= 32, p += 32, key += 32) {
        uint64_t a[4], b[4];
        std::memcpy(a, p, 32);
        std::memcpy(b, key, 32);
        for (int i = 0; i < 4; ++i) a[i] ^= b[i];
        std::memcpy(p, a, 32);
    }
    for (; n > 0; --n) *p++ ^= *key++;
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
    for (; n >= 8 && t.cyclePos[s] < 0; n -= 8, p += 8) {
        uint64_t word;
        std::memcpy(&word, p, 8);
        word ^= t.keys[s];
        std::memcpy(p, &word, 8);
        s = t.next[s];
    }
    if (n >= 8) {
        const Steps8::Cycle& c = t.cycles[t.cycleOf[s]];
        const uint8_t* key = c.bytes.data() + t.cyclePos[s];
        while (n > 0) {
            const size_t chunk = std::min(n, c.span);  // a whole number of periods: the start stays
            XorWith(p, key, chunk);
            p += chunk;
            n -= chunk;
        }
        return;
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
