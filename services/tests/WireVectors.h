#pragma once
// Hall wire bytes made without the client's or the stand-in server's code: the generator, the
// zlib stream and the frames are written out plainly here, and a few bytes of each vector are
// pinned as literals (computed apart from this code), so a fault shared by both encoders, or
// by this reference, shows.
#include <cstdint>
#include <string>
#include <vector>

namespace wire_vectors {

using Bytes = std::vector<uint8_t>;

// The scramble, step by step in 64-bit arithmetic: s = ((s * 1103515245 + 12345) mod 2^32)
// / 2^16 mod 2^15, and each byte XOR (s mod 255).
inline Bytes Scrambled(uint32_t frameSeed, const Bytes& plain) {
    uint64_t s = frameSeed;
    Bytes out;
    for (uint8_t b : plain) {
        s = ((s * 1103515245ull + 12345ull) % 4294967296ull) / 65536ull % 32768ull;
        out.push_back(static_cast<uint8_t>(b ^ (s % 255)));
    }
    return out;
}

// A zlib stream holding the text in one stored (uncompressed) block, at most 65535 bytes.
inline Bytes StoredZlib(const std::string& text) {
    const size_t n = text.size();
    Bytes z = {0x78, 0x01, 0x01, static_cast<uint8_t>(n & 0xFF), static_cast<uint8_t>(n >> 8),
               static_cast<uint8_t>(~n & 0xFF), static_cast<uint8_t>((~n >> 8) & 0xFF)};
    uint32_t a = 1, b = 0;
    for (unsigned char c : text) {
        z.push_back(c);
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    const uint32_t adler = (b << 16) | a;
    for (int shift = 24; shift >= 0; shift -= 8) z.push_back(static_cast<uint8_t>(adler >> shift));
    return z;
}

inline Bytes Cat(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

inline Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

// The connection seed of every vector, as the server sends it: upper-case hex.
constexpr uint32_t kSeed = 0x1A2B;
inline const std::string kSeedText = "1A2B";

// A request of 300 bytes ("abc...z" repeated), long enough for the client's table walk.
inline std::string LongRequest() {
    std::string t;
    for (int i = 0; i < 300; ++i) t += static_cast<char>('a' + i % 26);
    return t;
}
inline Bytes LongRequestFrame() { return Cat(Text("012c"), Scrambled(kSeed + 300, Text(LongRequest()))); }
inline const Bytes kLongRequestFirst12 = {'0', '1', '2', 'c', 0x8F, 0xBD, 0x9F, 0x3D, 0x47, 0xA6, 0xA8, 0x13};
inline const Bytes kLongRequestLast8 = {0xB7, 0x83, 0x9E, 0x18, 0xAC, 0x0E, 0x39, 0xC0};

// A server message of 303 bytes in a stored zlib stream of 314 (0x13A) bytes, its header in
// upper case.
inline std::string LongNotice() {
    std::string t = "{\"cmd\":\"notice\",\"result\":{\"text\":\"";
    for (int i = 0; t.size() < 300; ++i) t += static_cast<char>('A' + i % 26);
    return t + "\"}}";
}
inline Bytes LongNoticeFrame() {
    Bytes z = StoredZlib(LongNotice());
    return Cat(Text("013A"), Scrambled(kSeed + static_cast<uint32_t>(z.size()), z));
}
inline const Bytes kLongNoticeFirst12 = {0x30, 0x31, 0x33, 0x41, 0xA7, 0xA3, 0xB3, 0x89, 0x4D, 0x99, 0xE8, 0xAC};
inline const Bytes kLongNoticeLast8 = {0x10, 0x0E, 0x5E, 0x3C, 0x0D, 0xBD, 0xFB, 0x93};

inline Bytes First(const Bytes& b, size_t n) { return Bytes(b.begin(), b.begin() + static_cast<std::ptrdiff_t>(n)); }
inline Bytes Last(const Bytes& b, size_t n) { return Bytes(b.end() - static_cast<std::ptrdiff_t>(n), b.end()); }

}  // namespace wire_vectors
