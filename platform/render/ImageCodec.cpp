/*
 * Turns textures into PNG or JPEG bytes in memory, and writes byte buffers to disk. Textures keep
 * their bottom row first, so each is flipped into a temporary buffer before stb encodes it and
 * hands the output to Append. Render targets are first brought into a Texture2D and then take the
 * same path. The stb writer's implementation is compiled in here, so no other source may define it
 * too.
 */
#include "platform/render/ImageCodec.h"

#include <algorithm>
#include <cmath>
#include <fstream>

#include "platform/assets/Texture2D.h"
#include "platform/render/RenderTexture.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#endif
#include <stb/stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace engine {

namespace {

void Append(void* ctx, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(ctx);
    const auto* p = static_cast<const uint8_t*>(data);
    // stb may deliver its output in several pieces, so each is added at the end.
    out->insert(out->end(), p, p + size);
}

// Top row first, as files store images.
std::vector<uint8_t> Flipped(const std::vector<uint8_t>& rgba, int w, int h) {
    // Both encoders return early on a zero width or height, so the element addresses taken below
    // exist. With h 3, output row 0 comes from row 2.
    std::vector<uint8_t> out(rgba.size());
    const size_t row = size_t(w) * 4;
    for (int y = 0; y < h; ++y)
        std::copy_n(&rgba[size_t(h - 1 - y) * row], row, &out[size_t(y) * row]);
    return out;
}

}  // namespace

std::vector<uint8_t> ImageCodec::EncodeToPNG(const Texture2D& tex) {
    std::vector<uint8_t> out;
    if (tex.width() == 0 || tex.height() == 0) return out;
    const auto rows = Flipped(tex.rawData(), tex.width(), tex.height());
    stbi_write_png_to_func(Append, &out, tex.width(), tex.height(), 4, rows.data(), tex.width() * 4);
    return out;
}

std::vector<uint8_t> ImageCodec::EncodeToJPG(const Texture2D& tex, int quality) {
    std::vector<uint8_t> out;
    if (tex.width() == 0 || tex.height() == 0) return out;
    const auto rows = Flipped(tex.rawData(), tex.width(), tex.height());
    // A quality of 0 becomes 1 and 150 becomes 100. JPEG has no alpha, so stb ignores the fourth
    // channel.
    stbi_write_jpg_to_func(Append, &out, tex.width(), tex.height(), 4, rows.data(), std::clamp(quality, 1, 100));
    return out;
}

std::vector<uint8_t> ImageCodec::EncodeToPNG(const RenderTexture& rt) {
    Texture2D tex(rt.width(), rt.height());
    // ARGB32 already has the texture's four bytes per pixel and is copied unchanged; other formats
    // are converted by ReadInto.
    if (rt.format() == RenderTextureFormat::ARGB32) std::copy_n(rt.bytes(), tex.rawData().size(), tex.rawData().data());
    else rt.ReadInto(tex);
    return EncodeToPNG(tex);
}

bool ImageCodec::WriteFile(const std::string& path, const std::vector<uint8_t>& bytes, std::string* error) {
    // Opening empties an existing file, so a failed write doesn't leave the old contents behind.
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    if (f) f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!f) {
        if (error) *error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace engine
