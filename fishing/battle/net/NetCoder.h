#pragma once
// The table link's codec: frame headers (4 hex digits of payload length), the payload keystream,
// text frames, the client's binary fire and catch messages, and the decoding of what the server
// sends (always zlib; binary messages tagged "$fs", JSON text otherwise) into JSON objects.
//
// The keystream is seeded by payload length + connection seed; the seed is passed in, so each
// connection keeps its own. Binary decoders check the length they need before reading and give
// nothing for a message that is too short; bytes after the fields they read are ignored.
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace fishing {

class NetInflater;

// A table message: an object whose keys keep their order ("cmd" first for binary messages).
using JObject = nlohmann::ordered_json;

class NetCoder {
public:
    static constexpr uint8_t CMD_FIRE_VERIFY = 1;
    static constexpr uint8_t CMD_FIRE_RESPONSE = 2;
    static constexpr uint8_t CMD_FIRE_BROADCAST = 3;
    static constexpr uint8_t CMD_CATCH_VERIFY = 4;
    static constexpr uint8_t CMD_CATCH_SUCCESS = 5;
    static constexpr uint8_t CMD_CATCH_FAILED = 6;
    static constexpr uint8_t CMD_CATCH_VERIFY2 = 7;
    static constexpr uint8_t CMD_CATCH_SUCCESS2 = 8;

    static constexpr size_t HeaderSize = 4;
    static constexpr size_t MaxPayload = 65535;  // what 4 hex digits can say
    static constexpr size_t FireVerifyFrame = 36;
    static constexpr size_t CatchVerifyFrame = 38;

    // Header digits. DecodeNumber reads any digit through Ascii2Int; IsHeader tells whether the
    // 4 bytes are hexadecimal digits of either case (the receive path refuses anything else).
    static void EncodeNumber(uint8_t* buffer, size_t offset, uint32_t n);
    static uint16_t DecodeNumber(const uint8_t* buffer);
    static bool IsHeader(const uint8_t* buffer);
    static int Ascii2Int(uint8_t ch);
    static char Int2Ascii(uint32_t n);

    // One keystream step: s = s * 1103515245 + 12345 (u32), out = (s >> 16) & 0x7FFF.
    static int32_t ZqRand(int32_t randSeed);
    // XORs length bytes from index with the keystream of (length + seed); self-inverse.
    static void XorCodeing(uint8_t* buffer, size_t index, size_t length, int32_t seed);

    // Bytes a text frame of str takes; Encode writes it (UTF-8 payload, scrambled) at offset
    // and returns that length. Throws std::length_error for a payload over MaxPayload.
    static size_t FrameLength(std::string_view str);
    static size_t Encode(std::string_view str, uint8_t* buffer, size_t offset, int32_t seed);

    // The client's binary frames; each returns its frame length.
    static size_t EncodeFireVerify(uint8_t* buffer, size_t offset, int64_t userId, int64_t tableId, int seatId,
                                   int weaponId, float x, float y, int bulletId, int32_t seed);
    static size_t EncodeCatchVerify(uint8_t* buffer, size_t offset, int64_t userId, int64_t tableId, int seatId,
                                    int bulletId, int weaponId, int fishId, float dirx, float diry, uint8_t cmd,
                                    int32_t seed);
    static size_t EncodeCatchVerify2(uint8_t* buffer, size_t offset, int64_t userId, int64_t tableId, int seatId,
                                     int bulletId, int weaponId, int fishId, float dirx, float diry, int32_t seed);

    // One received payload. Unscrambles it in place, inflates it and decodes it: a message, or
    // none (a binary message with an unknown code), or an error with its reason (a payload
    // that does not inflate, inflates past 64 KiB, is a binary message shorter than its fields,
    // or is not a JSON object).
    struct Decoded {
        std::optional<JObject> message;
        std::string error;  // empty unless the payload is bad
    };
    static Decoded Decode(std::span<uint8_t> payload, int32_t seed, NetInflater& inflater);
    // The inflated bytes of a payload, decoded as above.
    static Decoded DecodeInflated(std::span<const uint8_t> bytes);

    // Server binary messages (the whole inflated payload, tag included); none when too short.
    static std::optional<JObject> DecodeFireResponse(std::span<const uint8_t> bytes);
    static std::optional<JObject> DecodeFireBroadCast(std::span<const uint8_t> bytes);
    static std::optional<JObject> DecodeCatchSuccess(std::span<const uint8_t> bytes);
    static std::optional<JObject> DecodeCatchSuccess2(std::span<const uint8_t> bytes);
    static std::optional<JObject> DecodeCatchFailed(std::span<const uint8_t> bytes);

    // Big-endian fields; the readers expect the bytes to be there.
    static void Ushort2Bytes(uint16_t value, uint8_t* buffer, size_t offset);
    static void Uint2Bytes(uint32_t value, uint8_t* buffer, size_t offset);
    static void Ulong2Bytes(uint64_t value, uint8_t* buffer, size_t offset);
    static void Float2Bytes(float value, uint8_t* buffer, size_t offset);
    static uint16_t Bytes2Ushort(const uint8_t* buffer, size_t offset);
    static uint32_t Bytes2Uint(const uint8_t* buffer, size_t offset);
    static uint64_t Bytes2Ulong(const uint8_t* buffer, size_t offset);
    static float Bytes2Float(const uint8_t* buffer, size_t offset);
};

}  // namespace fishing
