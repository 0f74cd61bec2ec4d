/*
 * Turns PNG or JPEG bytes into an RGBA8 buffer with the bottom row first, and reads and writes
 * single pixels in it. Decode makes an empty texture and hands the bytes to LoadImage, which
 * checks the byte count, the JPEG Huffman tables and the header's dimensions before the full
 * decode. Size and pixels are replaced only once decoding has succeeded, so a failed load leaves
 * the old image in place.
 */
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

// stb's JPEG reader trusts a Huffman table's code counts: more than 256 codes in one table write
// past its arrays. Every DHT segment is checked first (a marker byte pair FF C4 anywhere: in
// entropy-coded data FF is always followed by 00 or a restart marker).
bool JpegTablesSafe(std::span<const uint8_t> d) {
    if (d.size() < 2 || d[0] != 0xFF || d[1] != 0xD8) return true;  // not a JPEG
    for (size_t i = 2; i + 3 < d.size(); ++i) {
        if (d[i] != 0xFF || d[i + 1] != 0xC4) continue;
        size_t len = (size_t(d[i + 2]) << 8) | d[i + 3];
        if (len < 2) return false;
        size_t p = i + 4;
        const size_t end = std::min(d.size(), i + 2 + len);
        len -= 2;
        // One segment may hold several tables, each with 1 id byte, 16 counts and n symbols. A
        // length field of 31 leaves 29 after its own 2 bytes; 12 codes take 17 + 12 = 29, so the
        // loop ends at exactly 0.
        while (len > 0) {
            if (len < 17 || p + 17 > end) return false;
            size_t n = 0;
            for (size_t k = 1; k <= 16; ++k) n += d[p + k];
            if (n > 256 || 17 + n > len) return false;
            p += 17 + n;
            len -= 17 + n;
        }
    }
    return true;
}
}  // namespace

Texture2D::Texture2D(int width, int height, std::string name) : Object(std::move(name)) {
    width_ = std::clamp(width, 0, kMaxSide);
    height_ = std::clamp(height, 0, kMaxSide);
    // Height gives way, width stays: 16384 x 16384 becomes 16384 x 4096, which is exactly
    // kMaxPixels.
    if (int64_t(width_) * height_ > kMaxPixels) height_ = int(kMaxPixels / std::max(width_, 1));
    pixels_.assign(size_t(width_) * size_t(height_) * 4, 0);
}

bool Texture2D::LoadImage(std::span<const uint8_t> encoded, std::string* error) {
    if (encoded.empty()) return Fail(error, "image: no bytes");
    if (encoded.size() > size_t(INT_MAX)) return Fail(error, "image: file too large");
    if (!JpegTablesSafe(encoded)) return Fail(error, "image: a JPEG Huffman table is malformed");
    int w = 0, h = 0, comp = 0;
    const auto* data = encoded.data();
    const int len = int(encoded.size());
    // Reads the dimensions without decoding, so the bounds below apply before stb allocates the
    // pixels.
    if (!stbi_info_from_memory(data, len, &w, &h, &comp))
        return Fail(error, std::string("image: not a PNG or JPEG stb can read (") + stbi_failure_reason() + ")");
    if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide || int64_t(w) * h > kMaxPixels)
        return Fail(error, "image: " + std::to_string(w) + "x" + std::to_string(h) + " is over the size bound");
    // Has to come before the load. The setting is per thread, so loads on other threads are not
    // affected.
    stbi_set_flip_vertically_on_load_thread(1);  // bottom row first
    // The last argument makes stb expand grey or RGB files to RGBA, so the copy below can count 4
    // bytes a pixel whatever comp says.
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
    // With no pixels there is no edge to clamp to: the upper bound would be -1.
    if (width_ == 0 || height_ == 0) return {0, 0, 0, 0};
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    const uint8_t* p = &pixels_[(size_t(y) * size_t(width_) + size_t(x)) * 4];
    return {p[0], p[1], p[2], p[3]};
}

void Texture2D::SetPixel(int x, int y, Color32 c) {
    // Unlike GetPixel, coordinates outside are dropped, not clamped, so a write past the edge
    // leaves the border pixels alone.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    uint8_t* p = &pixels_[(size_t(y) * size_t(width_) + size_t(x)) * 4];
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = c.a;
}

}  // namespace engine
