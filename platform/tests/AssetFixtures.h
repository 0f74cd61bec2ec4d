#pragma once
// Small assets for the asset and bundle tests: a committed 2x2 PNG and WAV files built to order.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace engine::testing {

// 2x2 RGBA PNG, top row red, green; bottom row blue, white at alpha 128. Written by hand (zlib
// and CRCs only), not by the decoder's own library.
inline const std::vector<uint8_t>& TinyPng() {
    static const std::vector<uint8_t> png = {
        0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00, 0x00,
        0x02, 0x00, 0x00, 0x00, 0x02, 0x08, 0x06, 0x00, 0x00, 0x00, 0x72, 0xb6, 0x0d, 0x24, 0x00, 0x00, 0x00, 0x13, 0x49,
        0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0xf8, 0xcf, 0xc0, 0xf0, 0x1f, 0x0c, 0x81, 0x34, 0x08, 0x34, 0x00, 0x00, 0x49,
        0x49, 0x09, 0x78, 0x28, 0xa0, 0xdb, 0x77, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};
    return png;
}

inline void PutLe(std::vector<uint8_t>& out, uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(uint8_t(v >> (8 * i)));
}

inline void PutTag(std::vector<uint8_t>& out, const char* tag) {
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(tag[i]));
}

struct WavSpec {
    uint16_t format = 1;  // 1 PCM, 3 float, 0xFFFE extensible
    uint16_t subFormat = 1;
    int channels = 1;
    uint32_t rate = 8000;
    int bits = 16;
    std::vector<uint8_t> data;
    bool withFormat = true;
    bool withData = true;
    int64_t declaredDataSize = -1;  // -1: the real size

    WavSpec& Format(uint16_t f, uint16_t sub = 1) { format = f, subFormat = sub; return *this; }
    WavSpec& Channels(int c) { channels = c; return *this; }
    WavSpec& Rate(uint32_t r) { rate = r; return *this; }
    WavSpec& Bits(int b) { bits = b; return *this; }
    WavSpec& Data(std::vector<uint8_t> d) { data = std::move(d); return *this; }
    WavSpec& NoFormat() { withFormat = false; return *this; }
    WavSpec& NoData() { withData = false; return *this; }
    WavSpec& DeclaredDataSize(int64_t n) { declaredDataSize = n; return *this; }
};

inline std::vector<uint8_t> MakeWav(const WavSpec& s) {
    std::vector<uint8_t> body;
    PutTag(body, "WAVE");
    PutTag(body, "LIST");  // an unrelated chunk first, which readers skip
    PutLe(body, 3, 4);
    body.insert(body.end(), {'a', 'b', 'c', 0});  // odd size, padded
    if (s.withFormat) {
        const bool ext = s.format == 0xFFFE;
        PutTag(body, "fmt ");
        PutLe(body, ext ? 40 : 16, 4);
        PutLe(body, s.format, 2);
        PutLe(body, uint64_t(s.channels), 2);
        PutLe(body, s.rate, 4);
        PutLe(body, uint64_t(s.rate) * uint64_t(s.channels) * uint64_t(s.bits / 8), 4);
        PutLe(body, uint64_t(s.channels * s.bits / 8), 2);
        PutLe(body, uint64_t(s.bits), 2);
        if (ext) {
            PutLe(body, 22, 2);
            PutLe(body, uint64_t(s.bits), 2);
            PutLe(body, 0, 4);
            PutLe(body, s.subFormat, 2);
            body.insert(body.end(), 14, 0);
        }
    }
    if (s.withData) {
        PutTag(body, "data");
        PutLe(body, s.declaredDataSize >= 0 ? uint64_t(s.declaredDataSize) : s.data.size(), 4);
        body.insert(body.end(), s.data.begin(), s.data.end());
    }
    std::vector<uint8_t> out;
    PutTag(out, "RIFF");
    PutLe(out, body.size(), 4);
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

inline std::vector<uint8_t> Bytes(std::string_view s) { return {s.begin(), s.end()}; }

}  // namespace engine::testing
