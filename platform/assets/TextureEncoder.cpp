/*
 * Copies a texture's pixels into top-first row order, then lets stb_image_write compress them in
 * memory. The writer hands its output to Append, which gathers it in the vector that the encode
 * method returns.
 */
#include "platform/assets/TextureEncoder.h"

#include <algorithm>

#include "platform/assets/Texture2D.h"

// Kept private to this file, so another user of the writer in the program cannot clash with it.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#define STBI_WRITE_NO_STDIO
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wunused-function"
#elif defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#endif
#include <stb/stb_image_write.h>
#if defined(__clang__)
#pragma clang diagnostic pop
#elif defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace engine {

namespace {

// Callback for stb: ctx is the output vector passed beside it. It may be called many times for one
// image, so it adds to the end and never overwrites.
void Append(void* ctx, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(ctx);
    const auto* p = static_cast<const uint8_t*>(data);
    out->insert(out->end(), p, p + size);
}

std::vector<uint8_t> TopRowFirst(const Texture2D& tex) {
    const auto& rgba = tex.rawData();
    std::vector<uint8_t> out(rgba.size());
    const size_t row = size_t(tex.width()) * 4;
    const int h = tex.height();
    // With 3 rows, output row 0 comes from source row 2. Both callers turn away a zero side first,
    // so no empty buffer is indexed here.
    for (int y = 0; y < h; ++y) std::copy_n(&rgba[size_t(h - 1 - y) * row], row, &out[size_t(y) * row]);
    return out;
}

}  // namespace

std::vector<uint8_t> TextureEncoder::EncodeToPNG(const Texture2D& tex) {
    std::vector<uint8_t> out;
    if (tex.width() == 0 || tex.height() == 0) return out;
    const auto rows = TopRowFirst(tex);
    // The last argument is the row stride in bytes; rows are packed without padding.
    stbi_write_png_to_func(Append, &out, tex.width(), tex.height(), 4, rows.data(), tex.width() * 4);
    return out;
}

std::vector<uint8_t> TextureEncoder::EncodeToJPG(const Texture2D& tex, int quality) {
    std::vector<uint8_t> out;
    if (tex.width() == 0 || tex.height() == 0) return out;
    const auto rows = TopRowFirst(tex);
    // Quality 0 becomes 1 and 150 becomes 100. JPEG has no alpha, so the fourth channel is
    // dropped.
    stbi_write_jpg_to_func(Append, &out, tex.width(), tex.height(), 4, rows.data(), std::clamp(quality, 1, 100));
    return out;
}

}  // namespace engine
