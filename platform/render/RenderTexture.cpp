/*
 * Holds render target pixels in one of two buffers, bytes for ARGB32 and R8 or floats for the
 * rest, and rounds values on the way in so that reads return what the format can hold. Sample,
 * ReadInto and CopyFrom go through GetPixel or SetPixel, which own the edge rules. The static half
 * keeps one shared pool: GetTemporary checks a target out, ReleaseTemporary marks it idle, and
 * EndPoolFrame ages idle targets and frees old ones.
 */
#include "platform/render/RenderTexture.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "platform/assets/Texture2D.h"
#include "platform/core/Engine.h"

namespace engine {

namespace {

// Resolved before a format is stored or compared, so a DefaultHDR request can reuse a pooled
// ARGBHalf target.
RenderTextureFormat Resolve(RenderTextureFormat f) {
    return f == RenderTextureFormat::DefaultHDR ? RenderTextureFormat::ARGBHalf : f;
}

// Rounds to the 11 significant bits of a half float but keeps the 32-bit type. frexp gives a
// mantissa of size [0.5, 1): 0.1 is 0.8 * 2^-3, 0.8 * 2048 = 1638.4 rounds to 1638, and the result
// is about 0.099976. NaN and infinities pass through.
float ToHalfPrecision(float v) {
    if (!std::isfinite(v)) return v;
    const float a = std::fabs(v);
    // The largest finite half is 65504; from 65520, halfway to the next step, values become
    // infinity with their sign kept.
    if (a >= 65520.0f) return std::copysign(INFINITY, v);
    if (a < 6.103515625e-05f) return std::round(v * 16777216.0f) / 16777216.0f;  // subnormal step 2^-24
    int e = 0;
    const float m = std::frexp(v, &e);
    return std::ldexp(std::round(m * 2048.0f) / 2048.0f, e);
}

// Clamping comes first so the cast can't wrap: 1.5 gives 255, and 0.5 gives 127.5, rounded to 128.
uint8_t ToByte(float v) { return uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

// Owns its targets through unique_ptr, so the raw pointers handed out stay valid when entries
// grows or is compacted.
struct Pool {
    struct Entry {
        std::unique_ptr<RenderTexture> rt;
        bool out = false;
        int idleFrames = 0;
    };
    std::vector<Entry> entries;
    int created = 0;
    int peak = 0;
    bool hooked = false;
};

Pool& pool() {
    static Pool p;
    if (!p.hooked) {
        p.hooked = true;
        Engine::AddResetHook([] { RenderTexture::ResetPool(); });
    }
    return p;
}

}  // namespace

RenderTexture::RenderTexture(int width, int height, RenderTextureFormat format, std::string name)
    : RenderTexture(RenderTextureDescriptor{width, height, format, 0}, std::move(name)) {}

// Sides are clamped, so a negative size gives an empty target, which reads as clear. depthBits_
// takes part in the descriptor only; no depth buffer is allocated.
RenderTexture::RenderTexture(const RenderTextureDescriptor& d, std::string name)
    : Object(std::move(name)), format_(Resolve(d.format)), depthBits_(d.depthBits) {
    width_ = std::clamp(d.width, 0, kMaxSide);
    height_ = std::clamp(d.height, 0, kMaxSide);
    const size_t n = size_t(width_) * size_t(height_);
    switch (format_) {
        case RenderTextureFormat::ARGB32: bytes_.assign(n * 4, 0); break;
        case RenderTextureFormat::R8: bytes_.assign(n, 0); break;
        default: floats_.assign(n * 4, 0.0f); break;
    }
}

float RenderTexture::Quantise(float v, RenderTextureFormat f) {
    switch (Resolve(f)) {
        case RenderTextureFormat::ARGB32:
        case RenderTextureFormat::R8: return float(ToByte(v)) / 255.0f;
        case RenderTextureFormat::ARGBHalf: return ToHalfPrecision(v);
        default: return v;
    }
}

Color RenderTexture::GetPixel(int x, int y) const {
    if (width_ == 0 || height_ == 0) return Color::clear();
    if (wrapMode == TextureWrapMode::Repeat) {
        // % keeps the sign of x, so the width is added before a second %: for width 4, x = -1
        // gives -1 + 4 = 3.
        x = ((x % width_) + width_) % width_;
        y = ((y % height_) + height_) % height_;
    } else {
        x = std::clamp(x, 0, width_ - 1);
        y = std::clamp(y, 0, height_ - 1);
    }
    const size_t i = size_t(y) * size_t(width_) + size_t(x);
    switch (format_) {
        case RenderTextureFormat::ARGB32: {
            const uint8_t* p = &bytes_[i * 4];
            return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
        }
        case RenderTextureFormat::R8: return {bytes_[i] / 255.0f, 0, 0, 1};
        default: {
            const float* p = &floats_[i * 4];
            return {p[0], p[1], p[2], p[3]};
        }
    }
}

void RenderTexture::SetPixel(int x, int y, const Color& c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    const size_t i = size_t(y) * size_t(width_) + size_t(x);
    switch (format_) {
        case RenderTextureFormat::ARGB32: {
            uint8_t* p = &bytes_[i * 4];
            p[0] = ToByte(c.r);
            p[1] = ToByte(c.g);
            p[2] = ToByte(c.b);
            p[3] = ToByte(c.a);
            break;
        }
        case RenderTextureFormat::R8: bytes_[i] = ToByte(c.r); break;
        default: {
            float* p = &floats_[i * 4];
            p[0] = Quantise(c.r, format_);
            p[1] = Quantise(c.g, format_);
            p[2] = Quantise(c.b, format_);
            p[3] = Quantise(c.a, format_);
        }
    }
}

Color RenderTexture::Sample(float u, float v) const {
    if (width_ == 0 || height_ == 0) return Color::clear();
    // Subtracting 0.5 puts texel centres on whole numbers: with width 4, u = 0.5 gives fx = 1.5,
    // an even mix of texels 1 and 2. The point path adds the half back and takes floor(u * width).
    const float fx = u * float(width_) - 0.5f, fy = v * float(height_) - 0.5f;
    if (filterMode == FilterMode::Point) return GetPixel(int(std::floor(fx + 0.5f)), int(std::floor(fy + 0.5f)));
    const int x0 = int(std::floor(fx)), y0 = int(std::floor(fy));
    const float tx = fx - float(x0), ty = fy - float(y0);
    const Color a = GetPixel(x0, y0), b = GetPixel(x0 + 1, y0), c = GetPixel(x0, y0 + 1), d = GetPixel(x0 + 1, y0 + 1);
    auto mix = [&](float p, float q, float r, float s) {
        return (p * (1 - tx) + q * tx) * (1 - ty) + (r * (1 - tx) + s * tx) * ty;
    };
    return {mix(a.r, b.r, c.r, d.r), mix(a.g, b.g, c.g, d.g), mix(a.b, b.b, c.b, d.b), mix(a.a, b.a, c.a, d.a)};
}

void RenderTexture::Clear(const Color& c) {
    switch (format_) {
        case RenderTextureFormat::ARGB32: {
            const uint8_t px[4] = {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
            uint32_t word;
            std::memcpy(&word, px, 4);
            for (size_t i = 0; i < bytes_.size(); i += 4) std::memcpy(&bytes_[i], &word, 4);
            break;
        }
        case RenderTextureFormat::R8: std::fill(bytes_.begin(), bytes_.end(), ToByte(c.r)); break;
        default: {
            const float px[4] = {Quantise(c.r, format_), Quantise(c.g, format_), Quantise(c.b, format_),
                                 Quantise(c.a, format_)};
            for (size_t i = 0; i < floats_.size(); i += 4) std::copy(px, px + 4, &floats_[i]);
        }
    }
}

void RenderTexture::ReadInto(Texture2D& dst, int srcX, int srcY) const {
    for (int y = 0; y < dst.height(); ++y)
        for (int x = 0; x < dst.width(); ++x) {
            const int sx = srcX + x, sy = srcY + y;
            // dst pixels with no source pixel keep their value; without this test GetPixel would
            // repeat the edge or wrap.
            if (sx < 0 || sy < 0 || sx >= width_ || sy >= height_) continue;
            const Color c = GetPixel(sx, sy);
            dst.SetPixel(x, y, {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)});
        }
}

void RenderTexture::CopyFrom(const Texture2D& src) {
    for (int y = 0; y < std::min(height_, src.height()); ++y)
        for (int x = 0; x < std::min(width_, src.width()); ++x) {
            const Color32 p = src.GetPixel(x, y);
            SetPixel(x, y, {p.r / 255.0f, p.g / 255.0f, p.b / 255.0f, p.a / 255.0f});
        }
}

RenderTexture* RenderTexture::GetTemporary(int width, int height, RenderTextureFormat format, int depthBits) {
    return GetTemporary(RenderTextureDescriptor{width, height, format, depthBits});
}

RenderTexture* RenderTexture::GetTemporary(const RenderTextureDescriptor& want) {
    Pool& p = pool();
    RenderTextureDescriptor d = want;
    d.format = Resolve(d.format);
    RenderTexture* found = nullptr;
    // A reused target still holds the pixels, filterMode and wrapMode of its last user, so a
    // caller that needs a known start must set them.
    for (auto& e : p.entries)
        if (!e.out && e.rt->descriptor() == d) {
            e.out = true;
            e.idleFrames = 0;
            found = e.rt.get();
            break;
        }
    if (!found) {
        p.entries.push_back({std::make_unique<RenderTexture>(d, "TempBuffer " + std::to_string(p.created)), true, 0});
        ++p.created;
        found = p.entries.back().rt.get();
    }
    const int live = int(std::count_if(p.entries.begin(), p.entries.end(), [](const Pool::Entry& e) { return e.out; }));
    p.peak = std::max(p.peak, live);
    return found;
}

// The target stays allocated for reuse. A null pointer, or one the pool doesn't own, is ignored.
void RenderTexture::ReleaseTemporary(RenderTexture* rt) {
    if (!rt) return;
    for (auto& e : pool().entries)
        if (e.rt.get() == rt) {
            e.out = false;
            e.idleFrames = 0;
            return;
        }
}

void RenderTexture::EndPoolFrame(int maxIdleFrames) {
    auto& entries = pool().entries;
    for (auto& e : entries)
        if (!e.out) ++e.idleFrames;
    // The count restarts on release, so with a limit of 15 an idle target is freed on the
    // sixteenth call after its release.
    std::erase_if(entries, [&](const Pool::Entry& e) { return !e.out && e.idleFrames > maxIdleFrames; });
}

RenderTexture::PoolStats RenderTexture::poolStats() {
    const Pool& p = pool();
    PoolStats s;
    for (const auto& e : p.entries) (e.out ? s.live : s.idle)++;
    s.created = p.created;
    s.peak = p.peak;
    return s;
}

// Frees checked-out targets as well, so no pointer from GetTemporary may be used after a reset.
void RenderTexture::ResetPool() {
    Pool& p = pool();
    p.entries.clear();
    p.created = 0;
    p.peak = 0;
}

}  // namespace engine
