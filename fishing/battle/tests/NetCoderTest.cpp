/*
 * Checks the wire format of the battle connection against bytes written out by hand, so a change
 * of layout, sign or byte order fails a comparison. A frame is four hexadecimal digits giving the
 * payload length, then the payload XORed with a keystream that depends on the seed and on that
 * length. Outgoing frames are encoded into a buffer, unscrambled and compared. Incoming payloads
 * are tested in two stages: DecodeInflated takes plain bytes, while Decode also unscrambles and
 * inflates them through a NetInflater. The last test decodes a frame built by the development
 * server, which ties both ends together.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <string>
#include <vector>

#include "apps/devserver/HallServer.h"
#include "apps/devserver/TableServer.h"
#include "fishing/battle/net/NetCoder.h"
#include "fishing/battle/net/NetInflater.h"

namespace {

using fishing::JObject;
using fishing::NetCoder;
using Bytes = std::vector<uint8_t>;

// Builds a binary message: three tag bytes, the command code, then the fields. The tag is what
// sets a binary message apart from JSON text. These four bytes count towards the payload length,
// so 28 bytes of fields make a payload of 32.
Bytes Tagged(uint8_t code, const Bytes& rest) {
    Bytes b;
    b.reserve(4 + rest.size());
    b.push_back(0x24);
    b.push_back(0x66);
    b.push_back(0x73);
    b.push_back(code);
    for (uint8_t x : rest) b.push_back(x);
    return b;
}

// A zlib stream of text at the given level.
Bytes Deflate(const std::string& text, int level = Z_DEFAULT_COMPRESSION) {
    // compress2 takes size as the capacity and overwrites it with the length it produced, so the
    // buffer starts at the worst case and is cut back afterwards. Left uncut, the trailing zeros
    // would become part of the payload.
    uLongf size = compressBound(static_cast<uLong>(text.size()));
    Bytes out(size);
    EXPECT_EQ(compress2(out.data(), &size, reinterpret_cast<const Bytef*>(text.data()), static_cast<uLong>(text.size()), level),
              Z_OK);
    out.resize(size);
    return out;
}

TEST(NetCoderTest, KeystreamRoundTripsAndMatchesTheServer) {
    struct Case {
        size_t length;
        int32_t seed;
    };
    const Case cases[] = {{0, 0}, {1, 0}, {3, 0}, {32, 255}, {34, 0x1234}, {300, 65535}, {4096, 7}, {65535, 40000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "length " << c.length << " seed " << c.seed);
        Bytes plain(c.length);
        for (size_t i = 0; i < plain.size(); ++i) plain[i] = static_cast<uint8_t>(i * 7 + 1);
        Bytes ours = plain;
        NetCoder::XorCodeing(ours.data(), 0, ours.size(), c.seed);
        Bytes theirs = plain;
        // The server's function takes length and seed already added together, while XorCodeing
        // gets them apart: for length 34 and seed 0x1234 (4660) the server is passed 4694.
        devserver::HallServer::Scramble(static_cast<int32_t>(c.length + static_cast<size_t>(c.seed)), theirs.data(),
                                        theirs.size());
        EXPECT_EQ(ours, theirs);
        // A keystream byte can be zero, so a very short text could come out unchanged by chance;
        // longer ones are expected to differ.
        if (c.length > 8) {
            EXPECT_NE(ours, plain);
        }
        // XOR undoes itself, so a second pass with the same seed and length restores the text.
        NetCoder::XorCodeing(ours.data(), 0, ours.size(), c.seed);
        EXPECT_EQ(ours, plain);
    }
    // The same text scrambles differently under another seed and at another length.
    Bytes a(16, 'x'), b(16, 'x'), c(17, 'x');
    NetCoder::XorCodeing(a.data(), 0, 16, 1);
    NetCoder::XorCodeing(b.data(), 0, 16, 2);
    NetCoder::XorCodeing(c.data(), 0, 17, 1);
    EXPECT_NE(a, b);
    EXPECT_NE(Bytes(a.begin(), a.end()), Bytes(c.begin(), c.begin() + 16));
    EXPECT_EQ(NetCoder::ZqRand(3), 17747);
}

TEST(NetCoderTest, HeaderDigits) {
    struct Case {
        const char* text;
        uint16_t value;
        bool hex;
    };
    // A digit is worth its place value even above f: z counts 35 and ! counts 0, so zz!! adds up
    // to 152320, of which the low 16 bits, 21248, remain. Refusing such text is left to IsHeader,
    // so a reader needs both calls.
    const Case cases[] = {
        {"0000", 0, true},      {"00ff", 255, true},   {"00A3", 163, true}, {"00a3", 163, true},
        {"ffff", 65535, true},  {"FFFF", 65535, true}, {"1234", 0x1234, true},
        {"zz!!", static_cast<uint16_t>(35 * 4096 + 35 * 256), false},  // read as digits, refused as a header
        {"00g0", 16 * 16, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto* p = reinterpret_cast<const uint8_t*>(c.text);
        EXPECT_EQ(NetCoder::DecodeNumber(p), c.value);
        EXPECT_EQ(NetCoder::IsHeader(p), c.hex);
    }
    for (uint32_t n : {0u, 9u, 10u, 0xa3u, 0x0fffu, 0xffffu}) {
        uint8_t out[4];
        NetCoder::EncodeNumber(out, 0, n);
        char expect[5];
        // EncodeNumber writes four bytes and no terminator, hence the explicit length below.
        // Digits are lower case and padded with zeros: 163 becomes 00a3.
        std::snprintf(expect, sizeof expect, "%04x", n);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(out), 4), expect);
        EXPECT_EQ(NetCoder::DecodeNumber(out), n);
    }
    EXPECT_EQ(NetCoder::Ascii2Int('Z'), 35);
    EXPECT_EQ(NetCoder::Ascii2Int('!'), 0);
}

TEST(NetCoderTest, TextFrames) {
    uint8_t buf[64] = {};
    // The return value counts the header too, so an empty text takes 4 bytes, and with no payload
    // to scramble the seed leaves no trace.
    EXPECT_EQ(NetCoder::Encode("", buf, 0, 99), 4u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), 4), "0000");
    // Seed 0, "abc": keystream bytes 152 180 36.
    EXPECT_EQ(NetCoder::Encode("abc", buf, 10, 0), 7u);
    // 0x61 XOR 152 is 0xF9, 0x62 XOR 180 is 0xD6 and 0x63 XOR 36 is 0x47. The header stays
    // unscrambled, and the offset of 10 moves the frame without altering its bytes.
    EXPECT_EQ(Bytes(buf + 10, buf + 17), (Bytes{'0', '0', '0', '3', 0xF9, 0xD6, 0x47}));
    const std::string big(65535, 'a');
    EXPECT_EQ(NetCoder::FrameLength(big), 65539u);
    // 65536 would need a fifth hex digit. It is refused with an exception, because wrapping it to
    // 0000 would announce an empty frame.
    EXPECT_THROW(NetCoder::FrameLength(std::string(65536, 'a')), std::length_error);
}

TEST(NetCoderTest, ClientBinaryMessagesOnGoldenBytes) {
    uint8_t buf[64] = {};
    // Seed chosen so the payload goes out plain: compare after unscrambling.
    ASSERT_EQ(NetCoder::EncodeFireVerify(buf, 2, 0x0102030405060708, -2, 260, 0x10203, 0.5f, 0.25f, 300, 77), 36u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buf + 2), 4), "0020");
    // The payload starts at 6: two bytes of offset plus four of header. The length passed must be
    // the full 32, since the keystream depends on it.
    NetCoder::XorCodeing(buf, 6, 32, 77);
    const Bytes fire(buf + 6, buf + 38);
    EXPECT_EQ(fire, Tagged(1, {1, 2, 3, 4, 5, 6, 7, 8,                      // userId
                               0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xfe,  // tableId -2
                               0x04,                                        // seat 260 -> low 8 bits
                               0x02, 0x03,                                  // weapon low 16 bits
                               0x3f, 0x00, 0x00, 0x00,                      // 0.5f
                               0x3e, 0x80, 0x00, 0x00,                      // 0.25f
                               0x2c}));                                     // bullet 300 -> 0x2C

    for (uint8_t code : {NetCoder::CMD_CATCH_VERIFY, NetCoder::CMD_CATCH_VERIFY2}) {
        SCOPED_TRACE(int(code));
        // Clears the first frame so the second pass cannot succeed on bytes left over from it.
        std::memset(buf, 0, sizeof buf);
        const size_t n = code == NetCoder::CMD_CATCH_VERIFY
                             ? NetCoder::EncodeCatchVerify(buf, 0, 9, 7001, 3, 301, 5, 70000, -1.0f, 2.0f, code, 0)
                             : NetCoder::EncodeCatchVerify2(buf, 0, 9, 7001, 3, 301, 5, 70000, -1.0f, 2.0f, 0);
        ASSERT_EQ(n, 38u);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), 4), "0022");
        NetCoder::XorCodeing(buf, 4, 34, 0);
        // Tag and code take 4 bytes, the two ids 8 each, seat and bullet 1 each, weapon and fish 2
        // each and the floats 4 each: 34 in all, or 0022 in hex. Numbers are big-endian and lose
        // their high bits when too wide: 70000 - 65536 is 4464, or 0x1170.
        EXPECT_EQ(Bytes(buf + 4, buf + 38), Tagged(code, {0, 0, 0, 0, 0, 0, 0, 9,             // userId
                                                         0, 0, 0, 0, 0, 0, 0x1b, 0x59,        // tableId 7001
                                                         3, 0x2d,                             // seat, bullet 301
                                                         0, 5,                                // weapon
                                                         0x11, 0x70,                          // fish 70000 -> 0x1170
                                                         0xbf, 0x80, 0, 0, 0x40, 0, 0, 0}));  // -1.0f, 2.0f
    }
}

struct DecodeCase {
    const char* name;
    Bytes bytes;
    const char* json;  // expected message, compact
};

// Catch successes carry a count byte followed by that many items. Under code 5 an item is a 2-byte
// id and a signed 4-byte count; under code 8 the count has 8 bytes, which is what lets
// 5000000000000 through.
std::vector<DecodeCase> ServerMessages() {
    return {
        {"fire response", Tagged(2, {200, 0x01, 0x02, 3, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xf6, 0, 0, 0, 0, 0, 0, 0x27, 0x10}),
         R"({"cmd":"fire_response","bulletId":200,"weaponId":258,"reason":3,"gold":-10,"totalGold":10000})"},
        {"fire broadcast", Tagged(3, {2, 9, 0, 7, 0x3f, 0, 0, 0, 0x3e, 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 5}),
         R"({"cmd":"fire_broadcast","seatId":2,"bulletId":9,"weaponId":7,"x":0.5,"y":0.25,"gold":5})"},
        {"catch success, no items", Tagged(5, {1, 2, 0, 3, 0xff, 0xff, 0x3f, 0x80, 0, 0, 0, 0, 0, 0, 0}),
         R"({"cmd":"catch_success","seatId":1,"bulletId":2,"weaponId":3,"fishId":65535,"dirx":1.0,"diry":0.0,"items":[]})"},
        {"catch success, two items, signed 32-bit counts",
         Tagged(5, {1, 2, 0, 3, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 1, 0, 0, 0x01, 0x00, 0, 9, 0xff, 0xff, 0xff, 0xff}),
         R"({"cmd":"catch_success","seatId":1,"bulletId":2,"weaponId":3,"fishId":4,"dirx":0.0,"diry":0.0,"items":[{"itemId":1,"count":256},{"itemId":9,"count":-1}]})"},
        {"catch success 2, a 64-bit count",
         Tagged(8, {1, 2, 0, 3, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0x04, 0x8c, 0x27, 0x39, 0x50, 0x00}),
         R"({"cmd":"catch_success","seatId":1,"bulletId":2,"weaponId":3,"fishId":4,"dirx":0.0,"diry":0.0,"items":[{"itemId":1,"count":5000000000000}]})"},
        {"catch failed", Tagged(6, {17, 0x12, 0x34, 2}), R"({"cmd":"catch_failed","bulletId":17,"fishId":4660,"reason":2})"},
    };
}

TEST(NetCoderTest, ServerBinaryMessagesDecodeOnGoldenBytes) {
    for (const auto& c : ServerMessages()) {
        SCOPED_TRACE(c.name);
        auto d = NetCoder::DecodeInflated(c.bytes);
        ASSERT_TRUE(d.message) << d.error;
        // The dump keeps the order in which the fields were added, so this comparison covers key
        // order as well as values.
        EXPECT_EQ(d.message->dump(), c.json);
        EXPECT_EQ(d.message->begin().key(), "cmd");
        // Bytes after the fields are ignored.
        Bytes longer = c.bytes;
        longer.push_back(0xAA);
        auto l = NetCoder::DecodeInflated(longer);
        ASSERT_TRUE(l.message);
        EXPECT_EQ(l.message->dump(), c.json);
        // One byte short of what the fields (and the item count) need: refused, never read past.
        for (size_t cut = 1; cut <= 4; ++cut) {
            // Four is the largest cut that suits the whole table: catch failed is 8 bytes long,
            // and losing four leaves just its tag and code. One more would remove the code and
            // give a different error.
            Bytes shorter(c.bytes.begin(), c.bytes.end() - static_cast<std::ptrdiff_t>(cut));
            auto s = NetCoder::DecodeInflated(shorter);
            EXPECT_FALSE(s.message);
            EXPECT_NE(s.error.find("shorter than its fields"), std::string::npos);
        }
    }
}

TEST(NetCoderTest, OtherPayloads) {
    struct Case {
        const char* name;
        Bytes bytes;
        bool message;
        const char* error;  // fragment; empty: no error
    };
    auto text = [](const std::string& s) { return Bytes(s.begin(), s.end()); };
    // No message and no error together mean that the payload is ignored. That is the result for
    // codes 1, 4 and 7, which the client itself sends, and for the unknown code 9. A broken
    // payload gives an error text instead.
    const Case cases[] = {
        {"client fire verify code", Tagged(1, Bytes(28, 0)), false, ""},
        {"client catch verify code", Tagged(4, Bytes(30, 0)), false, ""},
        {"catch verify 2 code", Tagged(7, Bytes(30, 0)), false, ""},
        {"unknown code", Tagged(9, {}), false, ""},
        {"tag without a code", {0x24, 0x66, 0x73}, false, "without its command code"},
        {"catch success saying 3 items, carrying 1", Tagged(5, {1, 2, 0, 3, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 3, 0, 1, 0, 0, 0, 1}), false, "shorter"},
        {"JSON object", text(R"({"cmd":"game","result":{"action":"fire"}})"), true, ""},
        {"JSON array", text("[1,2]"), false, "not an object"},
        {"not JSON", text("{\"cmd\":"), false, "not valid JSON"},
        {"too deep", text(std::string(600, '[') + std::string(600, ']')), false, "deeper"},
        {"empty", {}, false, "not valid JSON"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto d = NetCoder::DecodeInflated(c.bytes);
        EXPECT_EQ(d.message.has_value(), c.message);
        if (*c.error) {
            EXPECT_NE(d.error.find(c.error), std::string::npos) << d.error;
        } else {
            EXPECT_EQ(d.error, "");
        }
    }
}

TEST(NetCoderTest, WholePayloadsInflateIntoTheFixedArea) {
    fishing::NetInflater inflater;
    auto decode = [&](Bytes compressed, int32_t seed) {
        NetCoder::XorCodeing(compressed.data(), 0, compressed.size(), seed);
        return NetCoder::Decode(compressed, seed, inflater);
    };
    auto ok = decode(Deflate(R"({"cmd":"socket_test","n":1})"), 4321);
    ASSERT_TRUE(ok.message) << ok.error;
    EXPECT_EQ((*ok.message)["n"], 1);

    // Exactly the area, and one byte past it.
    const std::string fits = "\"" + std::string(65534, 'a') + "\"";  // 65536 bytes, a JSON string
    // This string fills the area and still inflates, so the complaint is about the kind of JSON
    // and not the size. One added blank makes 65537 bytes, and then the size is refused.
    auto full = decode(Deflate(fits), 1);
    EXPECT_NE(full.error.find("not an object"), std::string::npos) << full.error;
    auto over = decode(Deflate(fits + " "), 1);
    EXPECT_NE(over.error.find("more than 65536"), std::string::npos) << over.error;

    auto junk = decode(Bytes{'n', 'o', 't', ' ', 'z', 'l', 'i', 'b'}, 5);
    EXPECT_NE(junk.error.find("does not inflate"), std::string::npos) << junk.error;
    Bytes cut = Deflate(R"({"cmd":"x"})");
    // A zlib stream ends in a four-byte checksum. Dropping three bytes leaves the compressed data
    // whole but the stream unfinished, which has to count as a failure.
    cut.resize(cut.size() - 3);
    auto truncated = decode(cut, 5);
    EXPECT_FALSE(truncated.message);
    EXPECT_FALSE(truncated.error.empty());
    // The inflater is reusable after each failure.
    auto again = decode(Deflate(R"({"cmd":"after"})"), 5);
    ASSERT_TRUE(again.message);
    EXPECT_EQ((*again.message)["cmd"], "after");
    // The stand-in server's frames decode here.
    auto frame = devserver::TableServer::CompressedFrame(99, R"({"cmd":"from_server"})");
    // Decode expects the payload alone, so the four header digits are skipped; the seed must be
    // the 99 the frame was built with.
    Bytes payload(frame.begin() + 4, frame.end());
    auto fromServer = NetCoder::Decode(payload, 99, inflater);
    ASSERT_TRUE(fromServer.message);
    EXPECT_EQ((*fromServer.message)["cmd"], "from_server");
}

}  // namespace
