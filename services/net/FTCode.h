#pragma once
// The hall link's payload scrambling: an XOR keystream from a small linear congruential
// generator, seeded per frame with the payload length plus the connection seed. Applying it
// twice gives the bytes back, so one routine serves both directions. It hides nothing from an
// observer; it only keeps the wire format.
#include <cstdint>
#include <span>

namespace services {

class FTCode {
public:
    // One step of the generator: ((seed * 1103515245 + 12345) mod 2^32 >> 16) & 0x7FFF.
    static int32_t zqrand(int32_t seed);
    // XORs every byte with the next generator output mod 255, first byte first.
    static void xorCodeing(int32_t frameSeed, std::span<uint8_t> bytes);
    // xorCodeing over the whole span; the direction (0 receive, 1 send) and the length do not
    // change the result. Always answers 1.
    static int ftcode(int32_t frameSeed, int direction, std::span<uint8_t> bytes, int length);
    // The frame seed for a payload of the given length: length + connection seed, wrapping.
    static int32_t FrameSeed(size_t payloadLength, int32_t connectionSeed);
};

}  // namespace services
