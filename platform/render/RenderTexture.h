#pragma once
// A render target as a CPU pixel buffer. Pixels are kept in the precision of the format and every
// write is quantised to it, so a chain of passes rounds as it would on a device:
//   ARGB32      8 bits per channel (RGBA bytes)          R8         one 8-bit channel (red)
//   ARGBHalf    half floats (stored as rounded floats)   ARGBFloat  32-bit floats
//   DefaultHDR  an alias of ARGBHalf
// Rows count from the bottom (row 0 is the bottom row), as texture coordinates do; uv (0, 0) is
// the lower-left corner and texel centres sit at (i + 0.5) / width.
//
// Temporary targets come from a pool: GetTemporary hands out a released target of an equal
// descriptor when there is one, ReleaseTemporary gives it back, and targets unused for a number
// of frames are evicted (never one that is checked out).
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Object.h"

namespace engine {

class Texture2D;

enum class RenderTextureFormat { ARGB32, ARGBHalf, ARGBFloat, R8, DefaultHDR };
enum class FilterMode { Point, Bilinear };
enum class TextureWrapMode { Clamp, Repeat };

struct RenderTextureDescriptor {
    int width = 0;
    int height = 0;
    RenderTextureFormat format = RenderTextureFormat::ARGB32;
    int depthBits = 0;  // 0, 16 or 24 (24 carries an 8-bit stencil)
    friend bool operator==(const RenderTextureDescriptor&, const RenderTextureDescriptor&) = default;
};

class RenderTexture final : public Object {
public:
    static constexpr const char* kTypeName = "RenderTexture";
    const char* GetTypeName() const override { return kTypeName; }
    static constexpr int kMaxSide = 16384;

    RenderTexture(int width, int height, RenderTextureFormat format = RenderTextureFormat::ARGB32, std::string name = {});
    explicit RenderTexture(const RenderTextureDescriptor& d, std::string name = {});

    int width() const { return width_; }
    int height() const { return height_; }
    // DefaultHDR is reported as the format it maps to.
    RenderTextureFormat format() const { return format_; }
    RenderTextureDescriptor descriptor() const { return {width_, height_, format_, depthBits_}; }
    FilterMode filterMode = FilterMode::Bilinear;
    TextureWrapMode wrapMode = TextureWrapMode::Clamp;

    // Pixel (x, y) from the bottom-left; outside the target: clamped (or wrapped) reads, ignored writes.
    Color GetPixel(int x, int y) const;
    void SetPixel(int x, int y, const Color& c);
    // Bilinear (or point, by filterMode) sample at uv.
    Color Sample(float u, float v) const;
    void Clear(const Color& c);

    // The 8-bit storage (ARGB32: 4 bytes a pixel, R8: 1), empty for float formats.
    bool is8Bit() const { return format_ == RenderTextureFormat::ARGB32 || format_ == RenderTextureFormat::R8; }
    uint8_t* bytes() { return bytes_.data(); }
    const uint8_t* bytes() const { return bytes_.data(); }

    // The pixels as an RGBA8 texture, and back.
    void ReadInto(Texture2D& dst, int srcX = 0, int srcY = 0) const;
    void CopyFrom(const Texture2D& src);

    // Quantises a value as this format stores it.
    static float Quantise(float v, RenderTextureFormat f);

    // The pool.
    static RenderTexture* GetTemporary(int width, int height, RenderTextureFormat format = RenderTextureFormat::ARGB32,
                                       int depthBits = 0);
    static RenderTexture* GetTemporary(const RenderTextureDescriptor& d);
    static void ReleaseTemporary(RenderTexture* rt);
    // Ends a frame of the pool: released targets unused for more than maxIdleFrames are freed.
    static void EndPoolFrame(int maxIdleFrames = 15);
    struct PoolStats {
        int live = 0;     // checked out now
        int created = 0;  // ever made by the pool
        int peak = 0;     // most checked out at once
        int idle = 0;     // released, kept for reuse
    };
    static PoolStats poolStats();
    static void ResetPool();

private:
    int width_ = 0;
    int height_ = 0;
    RenderTextureFormat format_;
    int depthBits_ = 0;
    std::vector<uint8_t> bytes_;
    std::vector<float> floats_;
};

}  // namespace engine
