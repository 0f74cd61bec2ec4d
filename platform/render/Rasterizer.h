#pragma once
// The software rasterizer: textured, coloured triangles drawn into a render target with alpha
// blending, a clipping rectangle and a stencil buffer for masks. Coordinates are target pixels
// from the bottom-left; a pixel is covered when its centre is inside the triangle (edges shared
// by two triangles belong to one of them, so a quad covers each pixel once).
//
// A triangle is drawn row by row: each row's covered span is solved from the edge equations and
// its attributes are stepped along it, so a large quad costs little more than a fill.
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/core/Color.h"
#include "platform/render/RenderTexture.h"

namespace engine {

struct RasterVertex {
    float x = 0, y = 0;  // target pixels
    float u = 0, v = 0;  // texture coordinates, (0, 0) the lower-left corner
    Color color = Color::white();
};

// Pixels a triangle samples: RGBA8 or one coverage channel (drawn as alpha with white colour).
struct TextureSource {
    const uint8_t* pixels = nullptr;
    int width = 0, height = 0;
    int channels = 4;      // 4: RGBA8, 1: coverage
    bool topDown = false;  // rows stored top row first
    FilterMode filter = FilterMode::Bilinear;
};

struct RectInt {
    int x = 0, y = 0, width = 0, height = 0;
    int xMax() const { return x + width; }
    int yMax() const { return y + height; }
    friend bool operator==(const RectInt&, const RectInt&) = default;
};

enum class StencilOp { Keep, Replace };

struct StencilState {
    bool test = false;  // draw only where the stencil equals ref
    uint8_t ref = 0;
    StencilOp pass = StencilOp::Keep;  // what a drawn pixel does to the stencil
    uint8_t writeRef = 0;              // the value Replace writes
    bool colorWrite = true;
};

class Rasterizer {
public:
    explicit Rasterizer(RenderTexture& target);

    RenderTexture& target() { return target_; }
    void SetClipRect(std::optional<RectInt> clip) { clip_ = clip; }
    const std::optional<RectInt>& clipRect() const { return clip_; }
    void SetStencil(const StencilState& s) { stencilState_ = s; }
    const StencilState& stencil() const { return stencilState_; }
    void ClearStencil(uint8_t v = 0);
    uint8_t StencilAt(int x, int y) const;

    // Triangles by index triples; tex null draws the vertex colours.
    void DrawTriangles(const RasterVertex* verts, size_t vertCount, const int* indices, size_t indexCount,
                       const TextureSource* tex);
    void DrawTriangle(const RasterVertex& a, const RasterVertex& b, const RasterVertex& c, const TextureSource* tex);
    // An axis-aligned rectangle of one colour.
    void FillRect(float x0, float y0, float x1, float y1, const Color& c);
    // An axis-aligned rectangle with uvs at its corners (u0, v0 at x0, y0): the pixels whose
    // centres lie in [x0, x1) x [y0, y1), without edge equations. The corners may come in
    // either order.
    void DrawRect(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1, const Color& c,
                  const TextureSource* tex);

private:
    void Span(int y, int x0, int x1, const float* attr0, const float* dx, bool flatColor, const TextureSource* tex);

    RenderTexture& target_;
    std::optional<RectInt> clip_;
    StencilState stencilState_;
    std::vector<uint8_t> stencil_;
};

}  // namespace engine
