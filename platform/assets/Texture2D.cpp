#include "platform/assets/Texture2D.h"

#include <algorithm>
#include <climits>
#include <cstring>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#define STBI_FAILURE_USERMSG
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wunused-function"
#elif defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#endif
#include <stb/stb_image.h>
#if defined(__clang__)
#pragma clang diagnostic pop
#elif defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace engine {

namespace {
bool Fail(std::string* error, std::string text) {
    if (error) *error = std::move(text);
    return false;
}
// stb's PNG reader sizes its buffer from a chunk's claimed length before it has the bytes (a
// few bytes could make it take gigabytes), and copies an empty first data chunk from a null
// buffer, after which the compiler may drop its own "no data" check. So a PNG is walked first:
// a chunk that claims more than the file holds refuses it, and empty IDAT chunks are taken out
// (into *cleaned, which stays empty when nothing had to go).
bool CheckPngChunks(std::span<const uint8_t> png, std::vector<uint8_t>* cleaned) {
    static constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (png.size() < 8 || std::memcmp(png.data(), kSignature, 8) != 0) return true;  // not a PNG
    struct Chunk {
        size_t pos;
        uint32_t length;  // the whole chunk as the file holds it
        bool emptyData;
    };
    std::vector<Chunk> chunks;
    bool anyEmpty = false;
    size_t pos = 8;
    while (pos + 8 <= png.size()) {
        const uint32_t length =
            uint32_t(png[pos]) << 24 | uint32_t(png[pos + 1]) << 16 | uint32_t(png[pos + 2]) << 8 | png[pos + 3];
        if (length > png.size() - pos - 8) return false;
        const bool idat = std::memcmp(&png[pos + 4], "IDAT", 4) == 0;
        // The checksum may be cut off at the very end; the decoder reads it as zeros.
        const size_t span = std::min<size_t>(size_t(length) + 12, png.size() - pos);
        chunks.push_back({pos, static_cast<uint32_t>(span), idat && length == 0});
        anyEmpty |= idat && length == 0;
        const bool end = std::memcmp(&png[pos + 4], "IEND", 4) == 0;
        pos += span;
        if (end) break;
    }
    if (!anyEmpty) return true;
    cleaned->assign(png.begin(), png.begin() + 8);
    for (const auto& c : chunks)
        if (!c.emptyData) cleaned->insert(cleaned->end(), png.begin() + long(c.pos), png.begin() + long(c.pos + c.length));
    cleaned->insert(cleaned->end(), png.begin() + long(pos), png.end());
    return true;
}

// stb's JPEG reader trusts a Huffman table's code counts: more than 256 codes write past its
// tables, over the decoder's own state. Every table definition (FF C4, wherever it sits: the
// decoder also takes them between scans) is read as the decoder reads it, bytes past the end
// counting as zeros, and one with more than 256 codes refuses the file.
bool CheckJpegTables(std::span<const uint8_t> jpg) {
    size_t first = 0;
    if (jpg.empty() || jpg[0] != 0xFF) return true;
    while (first < jpg.size() && jpg[first] == 0xFF) ++first;
    if (first >= jpg.size() || jpg[first] != 0xD8) return true;  // not a JPEG
    auto at = [&](size_t i) -> int { return i < jpg.size() ? jpg[i] : 0; };
    for (size_t pos = first; pos + 1 < jpg.size(); ++pos) {
        if (jpg[pos] != 0xFF || jpg[pos + 1] != 0xC4) continue;
        size_t p = pos + 2;
        long left = long(at(p) << 8 | at(p + 1)) - 2;
        p += 2;
        while (left > 0) {
            const int q = at(p++);
            if ((q >> 4) > 1 || (q & 15) > 3) break;  // the decoder refuses it itself
            long codes = 0;
            for (int i = 0; i < 16; ++i) codes += at(p++);
            if (codes > 256) return false;
            p += size_t(codes);
            left -= 17 + codes;
            if (p > jpg.size() + 65536) break;
        }
    }
    return true;
}

}  // namespace

Texture2D::Texture2D(int width, int height, std::string name) : Object(std::move(name)) {
    width_ = std::clamp(width, 0, kMaxSide);
    height_ = std::clamp(height, 0, kMaxSide);
    if (int64_t(width_) * height_ > kMaxPixels) height_ = int(kMaxPixels / std::max(width_, 1));
    pixels_.assign(size_t(width_) * size_t(height_) * 4, 0);
}

bool Texture2D::LoadImage(std::span<const uint8_t> encoded, std::string* error) {
    if (encoded.empty()) return Fail(error, "image: no bytes");
    if (encoded.size() > size_t(INT_MAX)) return Fail(error, "image: file too large");
    int w = 0, h = 0, comp = 0;
    std::vector<uint8_t> cleaned;
    if (!CheckPngChunks(encoded, &cleaned)) return Fail(error, "image: a PNG chunk runs past the end of the file");
    if (!cleaned.empty()) encoded = cleaned;
    if (!CheckJpegTables(encoded)) return Fail(error, "image: a JPEG Huffman table has more than 256 codes");
    const auto* data = encoded.data();
    const int len = int(encoded.size());
    if (!stbi_info_from_memory(data, len, &w, &h, &comp))
        return Fail(error, std::string("image: not a PNG or JPEG stb can read (") + stbi_failure_reason() + ")");
    if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide || int64_t(w) * h > kMaxPixels)
        return Fail(error, "image: " + std::to_string(w) + "x" + std::to_string(h) + " is over the size bound");
    stbi_set_flip_vertically_on_load_thread(1);  // bottom row first
    unsigned char* px = stbi_load_from_memory(data, len, &w, &h, &comp, 4);
    if (!px) return Fail(error, std::string("image: decoding failed (") + stbi_failure_reason() + ")");
    width_ = w;
    height_ = h;
    pixels_.assign(px, px + size_t(w) * size_t(h) * 4);
    stbi_image_free(px);
    return true;
}

std::unique_ptr<Texture2D> Texture2D::Decode(std::span<const uint8_t> encoded, std::string name, std::string* error) {
    auto t = std::make_unique<Texture2D>(0, 0, std::move(name));
    if (!t->LoadImage(encoded, error)) return nullptr;
    return t;
}

Color32 Texture2D::GetPixel(int x, int y) const {
    if (width_ == 0 || height_ == 0) return {0, 0, 0, 0};
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    const uint8_t* p = &pixels_[(size_t(y) * size_t(width_) + size_t(x)) * 4];
    return {p[0], p[1], p[2], p[3]};
}

void Texture2D::SetPixel(int x, int y, Color32 c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    uint8_t* p = &pixels_[(size_t(y) * size_t(width_) + size_t(x)) * 4];
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = c.a;
}

}  // namespace engine
