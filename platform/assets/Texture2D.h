#pragma once
// A texture is a pixel buffer on the CPU: width x height pixels of RGBA8, rows from the bottom up
// (row 0 is the bottom row, as texture coordinates and sprite rects count). PNG and JPEG files are
// decoded through stb_image. Decoding is bounded: an image wider or taller than kMaxSide, or with
// more than kMaxPixels pixels, is refused before any pixel memory is taken.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Object.h"

namespace engine {

class Texture2D final : public Object {
public:
    static constexpr const char* kTypeName = "Texture2D";
    const char* GetTypeName() const override { return kTypeName; }

    static constexpr int kMaxSide = 16384;
    static constexpr int64_t kMaxPixels = int64_t{64} << 20;  // 256 MiB of RGBA8

    // A texture of the given size, every pixel transparent black. Sizes are clamped to
    // [0, kMaxSide] (and the product to kMaxPixels).
    Texture2D(int width, int height, std::string name = {});

    // Replaces size and pixels with the decoded image. False (and the texture unchanged) when
    // the bytes are not an image stb can read or the image is over the bounds; *error says why.
    bool LoadImage(std::span<const uint8_t> encoded, std::string* error = nullptr);
    // A new texture from encoded image bytes (PNG), or null with *error set.
    static std::unique_ptr<Texture2D> Decode(std::span<const uint8_t> encoded, std::string name,
                                             std::string* error = nullptr);

    int width() const { return width_; }
    int height() const { return height_; }

    // Pixel (x, y) from the bottom-left; coordinates outside the texture are clamped.
    Color32 GetPixel(int x, int y) const;
    void SetPixel(int x, int y, Color32 c);
    // RGBA8, width * height * 4 bytes, bottom row first.
    const std::vector<uint8_t>& rawData() const { return pixels_; }
    std::vector<uint8_t>& rawData() { return pixels_; }

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<uint8_t> pixels_;
};

}  // namespace engine
