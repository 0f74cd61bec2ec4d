/*
 * Turns table messages into wire frames and received payloads back into objects. A frame is four
 * hex digits of payload length, left readable, and then the payload, XOR-coded with a seed. The
 * encoders write straight into the caller's buffer: fields first, then the XOR pass, then the
 * length. Decoding undoes the XOR in place, inflates, and picks a fixed binary layout or JSON by
 * the leading tag; both yield an object with named fields. Binary numbers are big-endian.
 */
#include "fishing/battle/net/NetCoder.h"

#include <bit>
#include <cstring>
#include <stdexcept>

#include "fishing/battle/net/NetInflater.h"
#include "platform/codec/JsonLimits.h"
#include "services/net/FTCode.h"

namespace fishing {

namespace {

constexpr uint8_t kTag[3] = {0x24, 0x66, 0x73};  // "$fs"
// Sums of the fields written below: 4 for tag and command, 8 and 8 for user and table, then 12
// more for a shot or 14 for a catch.
constexpr size_t kFireVerifyPayload = 32;
constexpr size_t kCatchVerifyPayload = 34;
// The fixed fields of a catch take bytes 0 to 17 and the item count byte 18, so the items start at
// 19.
constexpr size_t kCatchItemsAt = 19;

void WriteTag(uint8_t* p, uint8_t cmd) {
    std::memcpy(p, kTag, 3);
    p[3] = cmd;
}

// Keeps the bit pattern, so eight 0xFF bytes read as -1.
int64_t Signed64(const uint8_t* p, size_t at) { return static_cast<int64_t>(NetCoder::Bytes2Ulong(p, at)); }

// An object with room for its keys, filled in order; the keys are known to be distinct.
class ObjectBuilder {
public:
    explicit ObjectBuilder(size_t keys) : j_(JObject::object()), m_(j_.get_ref<JObject::object_t&>()) { m_.reserve(keys); }
    template <class V>
    ObjectBuilder& Add(const char* key, V&& value) {
        m_.emplace_back(key, std::forward<V>(value));
        return *this;
    }
    // Empties the builder, so it is the last call of a chain.
    JObject Take() { return std::move(j_); }

private:
    // Must stay declared before m_, which refers into it: members are initialised in order of
    // declaration.
    JObject j_;
    JObject::object_t& m_;
};

// Serves both item sizes: a 2-byte id followed by a 4-byte or an 8-byte count. Bytes after the
// last item are ignored.
std::optional<JObject> CatchSuccess(std::span<const uint8_t> b, size_t itemSize) {
    if (b.size() < kCatchItemsAt) return std::nullopt;
    const uint8_t* p = b.data();
    const size_t n = p[18];
    // The first size test makes the count at p[18] readable, and this one covers the items: 3
    // items of 6 bytes need 19 + 18 = 37 bytes. The count is one byte, so the product stays small.
    if (b.size() < kCatchItemsAt + n * itemSize) return std::nullopt;
    JObject items = JObject::array();
    auto& list = items.get_ref<JObject::array_t&>();
    list.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        const size_t at = kCatchItemsAt + i * itemSize;
        // The 4-byte count passes through int32_t so that its sign survives the widening:
        // 0xFFFFFFFF becomes -1 and not 4294967295.
        const int64_t count = itemSize == 6 ? int64_t{static_cast<int32_t>(NetCoder::Bytes2Uint(p, at + 2))}
                                            : Signed64(p, at + 2);
        list.push_back(ObjectBuilder(2).Add("itemId", NetCoder::Bytes2Ushort(p, at)).Add("count", count).Take());
    }
    return ObjectBuilder(8)
        .Add("cmd", "catch_success")
        .Add("seatId", p[4])
        .Add("bulletId", p[5])
        .Add("weaponId", NetCoder::Bytes2Ushort(p, 6))
        .Add("fishId", NetCoder::Bytes2Ushort(p, 8))
        .Add("dirx", static_cast<double>(NetCoder::Bytes2Float(p, 10)))
        .Add("diry", static_cast<double>(NetCoder::Bytes2Float(p, 14)))
        .Add("items", std::move(items))
        .Take();
}

}  // namespace

// Writes the low 16 bits as four lower-case hex digits, so 300 becomes "012c". Higher bits would
// be lost, which is why FrameLength refuses longer text beforehand.
void NetCoder::EncodeNumber(uint8_t* buffer, size_t offset, uint32_t n) {
    buffer[offset] = static_cast<uint8_t>(Int2Ascii((n >> 12) & 15));
    buffer[offset + 1] = static_cast<uint8_t>(Int2Ascii((n >> 8) & 15));
    buffer[offset + 2] = static_cast<uint8_t>(Int2Ascii((n >> 4) & 15));
    buffer[offset + 3] = static_cast<uint8_t>(Int2Ascii(n & 15));
}

// Reverses EncodeNumber: "012c" is 0 + 256 + 32 + 12 = 300. It rejects nothing, so doubtful bytes
// have to go through IsHeader first.
uint16_t NetCoder::DecodeNumber(const uint8_t* buffer) {
    if (std::memcmp(buffer, "0000", 4) == 0) return 0;
    const uint32_t v = Ascii2Int(buffer[0]) * 4096u + Ascii2Int(buffer[1]) * 256u + Ascii2Int(buffer[2]) * 16u +
                       Ascii2Int(buffer[3]);
    return static_cast<uint16_t>(v);
}

// Reads four bytes, which the caller must have. Upper-case digits pass too, although EncodeNumber
// writes lower case.
bool NetCoder::IsHeader(const uint8_t* buffer) {
    for (int i = 0; i < 4; ++i) {
        const uint8_t c = buffer[i];
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) return false;
    }
    return true;
}

// Letters beyond f give values above 15 and other characters give 0, so the result alone does not
// show whether ch was a hex digit.
int NetCoder::Ascii2Int(uint8_t ch) {
    if (ch >= '0' && ch <= '9') return ch - '0';
    if (ch >= 'A' && ch <= 'Z') return ch - 'A' + 10;
    if (ch >= 'a' && ch <= 'z') return ch - 'a' + 10;
    return 0;
}

char NetCoder::Int2Ascii(uint32_t n) { return "0123456789abcdef"[n & 15]; }

int32_t NetCoder::ZqRand(int32_t randSeed) { return services::FTCode::zqrand(randSeed); }

// Works in place, and the same call codes and decodes. The length goes into the seed, so the
// reader must pass exactly the payload length the writer used.
void NetCoder::XorCodeing(uint8_t* buffer, size_t index, size_t length, int32_t seed) {
    services::FTCode::xorCodeing(services::FTCode::FrameSeed(length, seed), std::span<uint8_t>(buffer + index, length));
}

// Gives the size of the whole frame, header included, and throws before anything is written.
size_t NetCoder::FrameLength(std::string_view str) {
    if (str.size() > MaxPayload)
        throw std::length_error("table message of " + std::to_string(str.size()) + " bytes is over the frame limit of " +
                                std::to_string(MaxPayload));
    return HeaderSize + str.size();
}

// The caller must have room for the returned number of bytes from offset on; that is not checked
// here.
size_t NetCoder::Encode(std::string_view str, uint8_t* buffer, size_t offset, int32_t seed) {
    const size_t total = FrameLength(str);
    // An empty view may have a null data pointer, which memcpy must not be given even for zero
    // bytes.
    if (!str.empty()) std::memcpy(buffer + offset + HeaderSize, str.data(), str.size());
    XorCodeing(buffer, offset + HeaderSize, str.size(), seed);
    EncodeNumber(buffer, offset, static_cast<uint32_t>(str.size()));
    return total;
}

size_t NetCoder::EncodeFireVerify(uint8_t* buffer, size_t offset, int64_t userId, int64_t tableId, int seatId,
                                  int weaponId, float x, float y, int bulletId, int32_t seed) {
    // The offsets below count from the start of the payload, after the header.
    uint8_t* p = buffer + offset + HeaderSize;
    WriteTag(p, CMD_FIRE_VERIFY);
    Ulong2Bytes(static_cast<uint64_t>(userId), p, 4);
    Ulong2Bytes(static_cast<uint64_t>(tableId), p, 12);
    // seatId and bulletId keep their low 8 bits and weaponId its low 16, so a bulletId of 256 is
    // sent as 0.
    p[20] = static_cast<uint8_t>(seatId);
    Ushort2Bytes(static_cast<uint16_t>(weaponId), p, 21);
    Float2Bytes(x, p, 23);
    Float2Bytes(y, p, 27);
    p[31] = static_cast<uint8_t>(bulletId);
    XorCodeing(buffer, offset + HeaderSize, kFireVerifyPayload, seed);
    // The length 32 goes out as "0020", written outside the XOR range so that it can be read
    // first.
    EncodeNumber(buffer, offset, kFireVerifyPayload);
    return FireVerifyFrame;
}

// Both catch requests share this layout and differ in cmd alone. Unlike in the fire request,
// bulletId stands before weaponId.
size_t NetCoder::EncodeCatchVerify(uint8_t* buffer, size_t offset, int64_t userId, int64_t tableId, int seatId,
                                   int bulletId, int weaponId, int fishId, float dirx, float diry, uint8_t cmd,
                                   int32_t seed) {
    uint8_t* p = buffer + offset + HeaderSize;
    WriteTag(p, cmd);
    Ulong2Bytes(static_cast<uint64_t>(userId), p, 4);
    Ulong2Bytes(static_cast<uint64_t>(tableId), p, 12);
    p[20] = static_cast<uint8_t>(seatId);
    p[21] = static_cast<uint8_t>(bulletId);
    Ushort2Bytes(static_cast<uint16_t>(weaponId), p, 22);
    Ushort2Bytes(static_cast<uint16_t>(fishId), p, 24);
    Float2Bytes(dirx, p, 26);
    Float2Bytes(diry, p, 30);
    XorCodeing(buffer, offset + HeaderSize, kCatchVerifyPayload, seed);
    EncodeNumber(buffer, offset, kCatchVerifyPayload);
    return CatchVerifyFrame;
}

size_t NetCoder::EncodeCatchVerify2(uint8_t* buffer, size_t offset, int64_t userId, int64_t tableId, int seatId,
                                    int bulletId, int weaponId, int fishId, float dirx, float diry, int32_t seed) {
    return EncodeCatchVerify(buffer, offset, userId, tableId, seatId, bulletId, weaponId, fishId, dirx, diry,
                             CMD_CATCH_VERIFY2, seed);
}

// Changes the caller's payload, so the same bytes cannot be decoded a second time. If inflating
// fails, the result carries the error and no message.
NetCoder::Decoded NetCoder::Decode(std::span<uint8_t> payload, int32_t seed, NetInflater& inflater) {
    XorCodeing(payload.data(), 0, payload.size(), seed);
    Decoded out;
    if (!inflater.Inflate(payload, out.error)) return out;
    return DecodeInflated(inflater.output());
}

NetCoder::Decoded NetCoder::DecodeInflated(std::span<const uint8_t> b) {
    Decoded out;
    // No JSON text can begin with the tag's first byte, so this test cannot take a JSON message
    // for a binary one.
    if (b.size() >= 3 && std::memcmp(b.data(), kTag, 3) == 0) {
        if (b.size() < 4) {
            out.error = "a binary message without its command code";
            return out;
        }
        const uint8_t code = b[3];
        switch (code) {
            case CMD_FIRE_RESPONSE: out.message = DecodeFireResponse(b); break;
            case CMD_FIRE_BROADCAST: out.message = DecodeFireBroadCast(b); break;
            case CMD_CATCH_SUCCESS: out.message = DecodeCatchSuccess(b); break;
            case CMD_CATCH_FAILED: out.message = DecodeCatchFailed(b); break;
            case CMD_CATCH_SUCCESS2: out.message = DecodeCatchSuccess2(b); break;
            // An unknown code leaves both message and error empty, which sets it apart from a
            // damaged message.
            default: return out;  // not a message the client takes
        }
        // The decoders give no message only when the data is too short for their fields.
        if (!out.message)
            out.error = "binary message " + std::to_string(code) + " of " + std::to_string(b.size()) +
                        " bytes is shorter than its fields";
        return out;
    }
    std::string error;
    JObject j = engine::ParseJson<JObject>(
        std::string_view(reinterpret_cast<const char*>(b.data()), b.size()), &error);
    if (j.is_discarded()) {
        out.error = "payload of " + std::to_string(b.size()) + " bytes is " + error;
    } else if (!j.is_object()) {
        // Arrays, numbers and strings are refused, since dispatch looks for "cmd" in an object.
        out.error = "payload of " + std::to_string(b.size()) + " bytes is JSON but not an object";
    } else {
        out.message = std::move(j);
    }
    return out;
}

std::optional<JObject> NetCoder::DecodeFireResponse(std::span<const uint8_t> b) {
    // The last field, totalGold, fills bytes 16 to 23, hence 24. Longer data passes and the rest
    // is ignored.
    if (b.size() < 24) return std::nullopt;
    const uint8_t* p = b.data();
    return ObjectBuilder(6)
        .Add("cmd", "fire_response")
        .Add("bulletId", p[4])
        .Add("weaponId", Bytes2Ushort(p, 5))
        .Add("reason", p[7])
        .Add("gold", Signed64(p, 8))
        .Add("totalGold", Signed64(p, 16))
        .Take();
}

std::optional<JObject> NetCoder::DecodeFireBroadCast(std::span<const uint8_t> b) {
    // Here gold is the field that ends at byte 23.
    if (b.size() < 24) return std::nullopt;
    const uint8_t* p = b.data();
    return ObjectBuilder(7)
        .Add("cmd", "fire_broadcast")
        .Add("seatId", p[4])
        .Add("bulletId", p[5])
        .Add("weaponId", Bytes2Ushort(p, 6))
        .Add("x", static_cast<double>(Bytes2Float(p, 8)))
        .Add("y", static_cast<double>(Bytes2Float(p, 12)))
        .Add("gold", Signed64(p, 16))
        .Take();
}

// Items are 2 + 4 bytes here and 2 + 8 below. Both produce "catch_success", so handlers need not
// know which form arrived.
std::optional<JObject> NetCoder::DecodeCatchSuccess(std::span<const uint8_t> b) { return CatchSuccess(b, 6); }
std::optional<JObject> NetCoder::DecodeCatchSuccess2(std::span<const uint8_t> b) { return CatchSuccess(b, 10); }

std::optional<JObject> NetCoder::DecodeCatchFailed(std::span<const uint8_t> b) {
    // The reason at byte 7 is the last field.
    if (b.size() < 8) return std::nullopt;
    const uint8_t* p = b.data();
    return ObjectBuilder(4)
        .Add("cmd", "catch_failed")
        .Add("bulletId", p[4])
        .Add("fishId", Bytes2Ushort(p, 5))
        .Add("reason", p[7])
        .Take();
}

// High byte first: 300 is written as 0x01, 0x2C. Going byte by byte makes the result independent
// of the machine's byte order and lets fields lie at odd offsets.
void NetCoder::Ushort2Bytes(uint16_t v, uint8_t* b, size_t o) {
    b[o] = static_cast<uint8_t>(v >> 8);
    b[o + 1] = static_cast<uint8_t>(v);
}
void NetCoder::Uint2Bytes(uint32_t v, uint8_t* b, size_t o) {
    for (int i = 0; i < 4; ++i) b[o + i] = static_cast<uint8_t>(v >> (24 - 8 * i));
}
void NetCoder::Ulong2Bytes(uint64_t v, uint8_t* b, size_t o) {
    for (int i = 0; i < 8; ++i) b[o + i] = static_cast<uint8_t>(v >> (56 - 8 * i));
}
// Sends the float's bit pattern and not a rounded number: 1.0f is 0x3F800000 and goes out as 3F 80
// 00 00.
void NetCoder::Float2Bytes(float v, uint8_t* b, size_t o) { Uint2Bytes(std::bit_cast<uint32_t>(v), b, o); }
uint16_t NetCoder::Bytes2Ushort(const uint8_t* b, size_t o) { return static_cast<uint16_t>((b[o] << 8) | b[o + 1]); }
uint32_t NetCoder::Bytes2Uint(const uint8_t* b, size_t o) {
    uint32_t v = 0;
    // Each step moves the earlier bytes up by 8 bits, so the first byte read ends up highest.
    for (int i = 0; i < 4; ++i) v = (v << 8) | b[o + i];
    return v;
}
uint64_t NetCoder::Bytes2Ulong(const uint8_t* b, size_t o) {
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v = (v << 8) | b[o + i];
    return v;
}
float NetCoder::Bytes2Float(const uint8_t* b, size_t o) { return std::bit_cast<float>(Bytes2Uint(b, o)); }

}  // namespace fishing
