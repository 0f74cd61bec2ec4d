/*
 * Fills triangles and axis-aligned rectangles into a render target, with optional texture, clip
 * rectangle and stencil. Both shapes are reduced to horizontal runs of covered pixels, and Span
 * shades each run from start values and per-pixel steps for u, v, r, g, b and a. Coverage is
 * decided at pixel centres, so shapes sharing an edge neither overlap nor leave a gap. Span does
 * no bounds checks: its callers clip to the target and size the stencil first. Coordinates have y
 * up, and colours blend with straight alpha.
 */
#include "platform/render/Rasterizer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {

namespace {

// v / 255 rounded, exact for v up to 65535.
inline uint32_t Div255(uint32_t v) {
    v += 128;
    // Adding v / 256 stands in for the division: 200 * 100 = 20000 becomes 20128, then (20128 +
    // 78) >> 8 = 78, as 20000 / 255 = 78.4 rounds to.
    return (v + (v >> 8)) >> 8;
}

inline uint8_t ToByte(float v) { return uint8_t(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

// RGBA8 texel, clamped to the texture.
inline const uint8_t* Texel(const TextureSource& t, int x, int y) {
    x = std::clamp(x, 0, t.width - 1);
    y = std::clamp(y, 0, t.height - 1);
    // y counts from the bottom, so in a top-down image 4 high, y 0 reads stored row 3.
    if (t.topDown) y = t.height - 1 - y;
    return t.pixels + (size_t(y) * size_t(t.width) + size_t(x)) * size_t(t.channels);
}

// The texel colour at uv as 8-bit RGBA.
inline void Sample(const TextureSource& t, float u, float v, uint32_t out[4]) {
    // Texel centres lie at half positions. With width 4, u 0.5 gives fx 1.5, halfway between
    // texels 1 and 2; point sampling adds the half back and takes texel 2.
    const float fx = u * float(t.width) - 0.5f, fy = v * float(t.height) - 0.5f;
    if (t.filter == FilterMode::Point) {
        const uint8_t* p = Texel(t, int(std::floor(fx + 0.5f)), int(std::floor(fy + 0.5f)));
        if (t.channels == 1) {
            // A single channel is coverage: white with that alpha, so the vertex colour supplies
            // the tint.
            out[0] = out[1] = out[2] = 255;
            out[3] = p[0];
        } else {
            out[0] = p[0], out[1] = p[1], out[2] = p[2], out[3] = p[3];
        }
        return;
    }
    const float flx = std::floor(fx), fly = std::floor(fy);
    const int x0 = int(flx), y0 = int(fly);
    const uint32_t wx = uint32_t((fx - flx) * 256.0f), wy = uint32_t((fy - fly) * 256.0f);
    const uint8_t *a = Texel(t, x0, y0), *b = Texel(t, x0 + 1, y0), *c = Texel(t, x0, y0 + 1), *d = Texel(t, x0 + 1, y0 + 1);
    auto mix = [&](int ch) {
        const uint32_t top = a[ch] * (256 - wx) + b[ch] * wx, bot = c[ch] * (256 - wx) + d[ch] * wx;
        // The weights add up to 65536 over both axes, and 32768 rounds. Four equal texels come
        // back unchanged.
        return (top * (256 - wy) + bot * wy + 32768) >> 16;
    };
    if (t.channels == 1) {
        out[0] = out[1] = out[2] = 255;
        out[3] = mix(0);
    } else {
        for (int ch = 0; ch < 4; ++ch) out[ch] = mix(ch);
    }
}

// Pixel centres x + 0.5 with w(x) = A x + C >= 0 (or > 0 off a top-left edge).
struct Edge {
    float A, B, C;  // w(x, y) = A x + B y + C
    bool topLeft;
};

}  // namespace

Rasterizer::Rasterizer(RenderTexture& target) : target_(target) {}

void Rasterizer::ClearStencil(uint8_t v) { stencil_.assign(size_t(target_.width()) * size_t(target_.height()), v); }

// Answers 0 outside the target and while no stencil has been allocated.
uint8_t Rasterizer::StencilAt(int x, int y) const {
    if (stencil_.empty() || x < 0 || y < 0 || x >= target_.width() || y >= target_.height()) return 0;
    return stencil_[size_t(y) * size_t(target_.width()) + size_t(x)];
}

void Rasterizer::DrawTriangles(const RasterVertex* v, size_t n, const int* idx, size_t ni, const TextureSource* tex) {
    for (size_t i = 0; i + 2 < ni; i += 3) {
        const int a = idx[i], b = idx[i + 1], c = idx[i + 2];
        // Negative indices are rejected before the cast to size_t. A bad index drops its own
        // triangle only, and one or two leftover indices at the end are ignored.
        if (a < 0 || b < 0 || c < 0 || size_t(a) >= n || size_t(b) >= n || size_t(c) >= n) continue;
        DrawTriangle(v[a], v[b], v[c], tex);
    }
}

void Rasterizer::FillRect(float x0, float y0, float x1, float y1, const Color& c) { DrawRect(x0, y0, x1, y1, 0, 0, 1, 1, c, nullptr); }

void Rasterizer::DrawRect(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1, const Color& c,
                          const TextureSource* tex) {
    // An unusable texture draws nothing, while a null one means plain colour.
    if (tex && (!tex->pixels || tex->width <= 0 || tex->height <= 0)) return;
    // The texture coordinates swap along with the corners, so a rectangle given backwards shows a
    // mirrored image.
    if (x1 < x0) std::swap(x0, x1), std::swap(u0, u1);
    if (y1 < y0) std::swap(y0, y1), std::swap(v0, v1);
    // Written as negations so that NaN corners are refused along with empty rectangles.
    if (!(x1 > x0) || !(y1 > y0) || !std::isfinite(x0) || !std::isfinite(x1) || !std::isfinite(y0) || !std::isfinite(y1)) return;
    int minX = 0, minY = 0, maxX = target_.width(), maxY = target_.height();
    if (clip_) {
        minX = std::max(minX, clip_->x);
        minY = std::max(minY, clip_->y);
        maxX = std::min(maxX, clip_->xMax());
        maxY = std::min(maxY, clip_->yMax());
    }
    auto first = [](float e, int lo, int hi) {  // first pixel whose centre is at or past e
        // An edge at 2.5 gives pixel 2, one at 2.6 gives pixel 3. The far edge uses the same rule
        // as an exclusive end, so neighbours split the pixels cleanly. Limits are compared as
        // floats, before the conversion to int.
        const float f = std::ceil(e - 0.5f);
        return f <= float(lo) ? lo : f >= float(hi) ? hi : int(f);
    };
    const int px0 = first(x0, minX, maxX), px1 = first(x1, minX, maxX);
    const int py0 = first(y0, minY, maxY), py1 = first(y1, minY, maxY);
    if (px0 >= px1 || py0 >= py1) return;
    // The stencil is allocated on first use, and cleared again if its size no longer fits the
    // target. Span indexes it by target width and needs this done.
    if (stencilState_.test || stencilState_.pass != StencilOp::Keep)
        if (stencil_.size() != size_t(target_.width()) * size_t(target_.height())) ClearStencil();
    const float dudx = (u1 - u0) / (x1 - x0), dvdy = (v1 - v0) / (y1 - y0);
    const float dx[6] = {dudx, 0, 0, 0, 0, 0};
    // u is taken at the centre of the first visible pixel, so clipping the left side doesn't shift
    // the image.
    const float u = u0 + (float(px0) + 0.5f - x0) * dudx;
    for (int y = py0; y < py1; ++y) {
        const float s[6] = {u, v0 + (float(y) + 0.5f - y0) * dvdy, c.r, c.g, c.b, c.a};
        Span(y, px0, px1, s, dx, true, tex);
    }
}

void Rasterizer::DrawTriangle(const RasterVertex& p0, const RasterVertex& p1, const RasterVertex& p2, const TextureSource* tex) {
    if (tex && (!tex->pixels || tex->width <= 0 || tex->height <= 0)) return;
    const float area = (p1.x - p0.x) * (p2.y - p0.y) - (p2.x - p0.x) * (p1.y - p0.y);
    if (!(std::fabs(area) > 1e-12f)) return;  // degenerate (or NaN)
    const RasterVertex* v[3] = {&p0, &p1, &p2};
    // Only the pointers are swapped, so each vertex keeps its own colour and texture coordinates.
    if (area < 0) std::swap(v[1], v[2]);  // counter-clockwise from here on
    const float A2 = std::fabs(area);

    // Edge i is opposite vertex i: w_i > 0 inside.
    Edge e[3];
    for (int i = 0; i < 3; ++i) {
        const RasterVertex& s = *v[(i + 1) % 3];
        const RasterVertex& t = *v[(i + 2) % 3];
        // For (0,0), (4,0), (0,4), the edge opposite the first vertex gets A -4, B -4 and C 16,
        // which gives 16 at that vertex and 0 along the edge.
        e[i].A = -(t.y - s.y);
        e[i].B = (t.x - s.x);
        e[i].C = -(e[i].A * s.x + e[i].B * s.y);
        // Counter-clockwise with y up: a left edge goes down, a top edge goes left.
        e[i].topLeft = (t.y < s.y) || (t.y == s.y && t.x < s.x);
    }

    // Attributes as planes over the target: u, v, r, g, b, a.
    const RasterVertex& a = *v[0];
    const RasterVertex& b = *v[1];
    const RasterVertex& c = *v[2];
    const float av[6] = {a.u, a.v, a.color.r, a.color.g, a.color.b, a.color.a};
    const float bv[6] = {b.u, b.v, b.color.r, b.color.g, b.color.b, b.color.a};
    const float cv[6] = {c.u, c.v, c.color.r, c.color.g, c.color.b, c.color.a};
    float ddx[6], ddy[6];
    const float ex1 = b.x - a.x, ey1 = b.y - a.y, ex2 = c.x - a.x, ey2 = c.y - a.y;
    const float det = ex1 * ey2 - ex2 * ey1;
    for (int k = 0; k < 6; ++k) {
        const float d1 = bv[k] - av[k], d2 = cv[k] - av[k];
        // Solves the two edge equations for the change per pixel in x and y. det can't be zero
        // here, as thin triangles were turned away by the area test.
        ddx[k] = (d1 * ey2 - d2 * ey1) / det;
        ddy[k] = (d2 * ex1 - d1 * ex2) / det;
    }
    (void)A2;
    // One colour at all corners lets Span choose its fast paths.
    const bool flat = a.color == b.color && b.color == c.color;

    const int W = target_.width(), H = target_.height();
    int minX = 0, minY = 0, maxX = W, maxY = H;  // half-open
    if (clip_) {
        minX = std::max(minX, clip_->x);
        minY = std::max(minY, clip_->y);
        maxX = std::min(maxX, clip_->xMax());
        maxY = std::min(maxY, clip_->yMax());
    }
    const float lo = std::min({a.y, b.y, c.y}), hi = std::max({a.y, b.y, c.y});
    if (!std::isfinite(lo) || !std::isfinite(hi) || !std::isfinite(a.x) || !std::isfinite(b.x) || !std::isfinite(c.x)) return;
    if (hi < float(minY) || lo > float(maxY)) return;
    // These rows only bracket the triangle; a row without covered centres comes out empty from the
    // edge tests.
    const int y0 = std::max(minY, int(std::floor(lo))), y1 = std::min(maxY, int(std::ceil(hi)) + 1);
    if (stencilState_.test || stencilState_.pass != StencilOp::Keep)
        if (stencil_.size() != size_t(W) * size_t(H)) ClearStencil();

    for (int y = y0; y < y1; ++y) {
        const float cy = float(y) + 0.5f;
        float xlo = -INFINITY, xhi = INFINITY;
        bool loIncl = true, hiIncl = true;
        bool empty = false;
        for (const Edge& ed : e) {
            const float rowC = ed.B * cy + ed.C;  // w = A x + rowC
            // A horizontal edge has the same w over the whole row, so it either rejects the row or
            // doesn't limit it.
            if (ed.A == 0) {
                if (rowC < 0 || (rowC == 0 && !ed.topLeft)) empty = true;
                continue;
            }
            const float xb = -rowC / ed.A;
            if (ed.A > 0) {  // x >= xb
                // When two edges meet at the same x, the one that excludes its boundary wins.
                if (xb > xlo || (xb == xlo && !ed.topLeft)) xlo = xb, loIncl = ed.topLeft;
            } else {  // x <= xb
                if (xb < xhi || (xb == xhi && !ed.topLeft)) xhi = xb, hiIncl = ed.topLeft;
            }
        }
        if (empty) continue;
        // Pixel px covers when its centre px + 0.5 lies in [xlo, xhi] (ends by inclusion).
        float fa = std::ceil(xlo - 0.5f);
        if (!loIncl && fa + 0.5f == xlo) fa += 1;
        float fb = std::floor(xhi - 0.5f);
        // In the triangle (0,0), (4,0), (0,4), row 2 has its centre at y 2.5 and xhi 1.5. That is
        // exactly the centre of pixel 1, and the slanted edge isn't top-left, so fb drops from 1
        // to 0 and only pixel 0 is covered.
        if (!hiIncl && fb + 0.5f == xhi) fb -= 1;
        // Clamped before converting: a far-off edge gives values no int holds.
        const int px0 = fa <= float(minX) ? minX : fa >= float(maxX) ? maxX : int(fa);
        // px1 is inclusive. A right end before the clip gives minX - 1, which makes the row empty.
        const int px1 = fb >= float(maxX - 1) ? maxX - 1 : fb < float(minX) ? minX - 1 : int(fb);
        if (px0 > px1) continue;
        float start[6];
        const float sx = float(px0) + 0.5f - a.x, sy = cy - a.y;
        // Computed afresh from vertex a for each row, so rounding errors don't build up down the
        // triangle.
        for (int k = 0; k < 6; ++k) start[k] = av[k] + ddx[k] * sx + ddy[k] * sy;
        Span(y, px0, px1 + 1, start, ddx, flat, tex);
    }
}

namespace {

// Blends an 8-bit colour (straight alpha) over a pixel.
inline void BlendPixel(uint8_t* d, uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
    // The general formula gives the same result at 255; this saves reading the destination.
    if (a == 255) {
        d[0] = uint8_t(r), d[1] = uint8_t(g), d[2] = uint8_t(b), d[3] = 255;
        return;
    }
    const uint32_t ia = 255 - a;
    d[0] = uint8_t(Div255(r * a + d[0] * ia));
    d[1] = uint8_t(Div255(g * a + d[1] * ia));
    d[2] = uint8_t(Div255(b * a + d[2] * ia));
    // Alpha accumulates: 128 over 255 gives 128 + 255 * 127 / 255 = 255, so an opaque pixel stays
    // opaque.
    d[3] = uint8_t(a + Div255(d[3] * ia));
}

// Fixed-point texel stepping (16.16) along a span, clamped to the texture.
struct TexWalk {
    int64_t fx, fy, dfx, dfy;
    TexWalk(const TextureSource& t, float u, float v, float du, float dv, bool centreOffset) {
        // Bilinear sampling needs the half-texel shift to find its left neighbour; point sampling
        // takes the texel that holds the position.
        const float off = centreOffset ? 0.5f : 0.0f;
        // The limit keeps the product within 64 bits: 1e9 * 65536 is about 6.6e13.
        auto fix = [](float x) { return int64_t(std::clamp(x, -1.0e9f, 1.0e9f) * 65536.0f); };
        fx = fix(u * float(t.width) - off);
        fy = fix(v * float(t.height) - off);
        dfx = fix(du * float(t.width));
        dfy = fix(dv * float(t.height));
    }
};

inline int ClampI(int64_t v, int hi) { return v < 0 ? 0 : v > hi ? hi : int(v); }

}  // namespace

// s holds the values at the centre of pixel x0 and dx their change per pixel; x1 is exclusive.
void Rasterizer::Span(int y, int x0, int x1, const float* s, const float* dx, bool flat, const TextureSource* tex) {
    const int W = target_.width();
    const bool eight = target_.format() == RenderTextureFormat::ARGB32;
    // An allocated stencil is ignored unless the current state tests or writes it; st is then
    // null, which opens the fast paths.
    const bool useStencil = !stencil_.empty() && (stencilState_.test || stencilState_.pass != StencilOp::Keep);
    uint8_t* st = useStencil ? &stencil_[size_t(y) * size_t(W)] : nullptr;
    float u = s[0], v = s[1], r = s[2], g = s[3], b = s[4], al = s[5];
    uint32_t fc[4] = {ToByte(r), ToByte(g), ToByte(b), ToByte(al)};
    uint8_t* row = eight ? target_.bytes() + size_t(y) * size_t(W) * 4 : nullptr;

    // Fast paths: an 8-bit target, no stencil, one colour.
    if (eight && !st && stencilState_.colorWrite && flat) {
        if (!tex) {
            if (fc[3] == 0) return;
            if (fc[3] == 255) {
                const uint8_t px[4] = {uint8_t(fc[0]), uint8_t(fc[1]), uint8_t(fc[2]), 255};
                uint32_t word;
                std::memcpy(&word, px, 4);
                uint32_t* d = reinterpret_cast<uint32_t*>(row) + x0;
                std::fill(d, d + (x1 - x0), word);
                return;
            }
            // One colour over many pixels: two channels at a time in each 32-bit word.
            const uint32_t a = fc[3], ia = 255 - a;
            // Red and blue share one word, green and alpha the other, with 16 bits each. This
            // takes red as the lowest byte, so it relies on little-endian order. Alpha enters as
            // 255 * a, which makes it accumulate as in BlendPixel.
            const uint32_t srb = (fc[0] | (fc[2] << 16)) * a, sag = (fc[1] | (255u << 16)) * a;
            uint32_t* d = reinterpret_cast<uint32_t*>(row) + x0;
            for (int x = x0; x < x1; ++x, ++d) {
                uint32_t p;
                std::memcpy(&p, d, 4);
                // Div255 on two channels at once. Each half stays at or below 255 * 255 + 128 =
                // 65153, so nothing carries into its neighbour. Red 200 over 100 with a 128 gives
                // 38300 and ends as 150.
                uint32_t rb = (p & 0x00FF00FFu) * ia + srb + 0x00800080u;
                uint32_t ag = ((p >> 8) & 0x00FF00FFu) * ia + sag + 0x00800080u;
                rb = ((rb + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
                ag = ((ag + ((ag >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
                p = rb | (ag << 8);
                std::memcpy(d, &p, 4);
            }
            return;
        }
        // Multiplying by 255 and dividing again changes nothing, so a white tint can skip it.
        const bool white = fc[0] == 255 && fc[1] == 255 && fc[2] == 255 && fc[3] == 255;
        const int tw = tex->width - 1, th = tex->height - 1;
        const size_t ch = size_t(tex->channels);
        auto texel = [&](int tx, int ty) {
            const int rowIdx = tex->topDown ? th - ty : ty;
            return tex->pixels + (size_t(rowIdx) * size_t(tex->width) + size_t(tx)) * ch;
        };
        if (tex->filter == FilterMode::Point) {
            TexWalk w(*tex, u, v, dx[0], dx[1], false);
            for (int x = x0; x < x1; ++x, w.fx += w.dfx, w.fy += w.dfy) {
                // The shift leaves the whole texel number, and clamping repeats the border texel
                // outside the image.
                const uint8_t* p = texel(ClampI(w.fx >> 16, tw), ClampI(w.fy >> 16, th));
                uint32_t c0, c1, c2, c3;
                if (ch == 1) c0 = c1 = c2 = 255, c3 = p[0];
                else c0 = p[0], c1 = p[1], c2 = p[2], c3 = p[3];
                if (!white) c0 = Div255(c0 * fc[0]), c1 = Div255(c1 * fc[1]), c2 = Div255(c2 * fc[2]), c3 = Div255(c3 * fc[3]);
                if (c3) BlendPixel(row + size_t(x) * 4, c0, c1, c2, c3);
            }
            return;
        }
        TexWalk w(*tex, u, v, dx[0], dx[1], true);
        for (int x = x0; x < x1; ++x, w.fx += w.dfx, w.fy += w.dfy) {
            const int64_t ix = w.fx >> 16, iy = w.fy >> 16;
            // The top 8 bits of each fraction are the weights, as in Sample: halfway between two
            // texels gives 128.
            const uint32_t wx = uint32_t((w.fx >> 8) & 0xFF), wy = uint32_t((w.fy >> 8) & 0xFF);
            const int xa = ClampI(ix, tw), xb = ClampI(ix + 1, tw), ya = ClampI(iy, th), yb = ClampI(iy + 1, th);
            const uint8_t *pa = texel(xa, ya), *pb = texel(xb, ya), *pc = texel(xa, yb), *pd = texel(xb, yb);
            auto mix = [&](size_t k) {
                const uint32_t top = pa[k] * (256 - wx) + pb[k] * wx, bot = pc[k] * (256 - wx) + pd[k] * wx;
                return (top * (256 - wy) + bot * wy + 32768) >> 16;
            };
            uint32_t c0, c1, c2, c3;
            if (ch == 1) c0 = c1 = c2 = 255, c3 = mix(0);
            else c0 = mix(0), c1 = mix(1), c2 = mix(2), c3 = mix(3);
            if (!white) c0 = Div255(c0 * fc[0]), c1 = Div255(c1 * fc[1]), c2 = Div255(c2 * fc[2]), c3 = Div255(c3 * fc[3]);
            if (c3) BlendPixel(row + size_t(x) * 4, c0, c1, c2, c3);
        }
        return;
    }

    // Takes what the fast paths leave: colour gradients, stencil use, other target formats and
    // disabled colour writes.
    for (int x = x0; x < x1; ++x, u += dx[0], v += dx[1]) {
        if (!flat) {
            const float t = float(x - x0);
            fc[0] = ToByte(r + dx[2] * t);
            fc[1] = ToByte(g + dx[3] * t);
            fc[2] = ToByte(b + dx[4] * t);
            fc[3] = ToByte(al + dx[5] * t);
        }
        if (st) {
            if (stencilState_.test && st[x] != stencilState_.ref) continue;
            // The stencil is written before colour writes and alpha are looked at, so invisible
            // shapes and fully transparent texels still mark it.
            if (stencilState_.pass == StencilOp::Replace) st[x] = stencilState_.writeRef;
        }
        if (!stencilState_.colorWrite) continue;
        uint32_t c[4];
        if (tex) {
            Sample(*tex, u, v, c);
            for (int k = 0; k < 4; ++k) c[k] = Div255(c[k] * fc[k]);
        } else {
            c[0] = fc[0], c[1] = fc[1], c[2] = fc[2], c[3] = fc[3];
        }
        const uint32_t sa = c[3];
        if (sa == 0) continue;
        if (eight) {
            BlendPixel(row + size_t(x) * 4, c[0], c[1], c[2], sa);
        } else {
            const Color dst = target_.GetPixel(x, y);
            // The same blend in floats. The destination isn't clamped, so values above 1 in a
            // float target take part in full.
            const float fa = float(sa) / 255.0f, ia = 1 - fa;
            target_.SetPixel(x, y, {float(c[0]) / 255.0f * fa + dst.r * ia, float(c[1]) / 255.0f * fa + dst.g * ia,
                                    float(c[2]) / 255.0f * fa + dst.b * ia, fa + dst.a * ia});
        }
    }
}

}  // namespace engine
