/*
 * Draws cameras, canvases and sprites in software. DrawScreen is the outer path: it renders the
 * cameras by rising depth, places their outputs on the screen and ends with the overlays.
 * DrawCamera and DrawOverlays each walk canvas trees into a list of commands, which Execute sorts
 * and sends through a Rasterizer that lives for that one call. Camera::Render picks the target and
 * leads back to DrawCamera through RenderInto, which runs hooks before it and image effects after.
 * Masks depend on order: a MaskWrite marks the stencil, the children test it, and a MaskPop
 * restores it.
 */
#include "platform/render/SceneDrawer.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/render/DynamicFont.h"
#include "platform/render/GUI.h"
#include "platform/render/Rasterizer.h"
#include "platform/render/RenderTexture.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/LayerMask.h"
#include "platform/ui/Mask.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/Screen.h"
#include "platform/ui/SpriteRenderer.h"
#include "platform/ui/Text.h"

namespace engine {

namespace {

// World points to target pixels: through the camera (null: world is screen pixels).
struct Projection {
    const Camera* camera = nullptr;
    Rect screen;  // the screen part the target stands for
    float sx = 1, sy = 1;
    // Moves the point to the screen part's origin, then scales: with screen x and width both 960
    // and a target 480 wide, a point at 1440 lands on (1440 - 960) * 0.5 = 240.
    Vector2 operator()(const Vector3& world) const {
        Vector3 s = camera ? camera->WorldToScreenPoint(world) : world;
        return {(s.x - screen.x) * sx, (s.y - screen.y) * sy};
    }
};

Projection MakeProjection(const Camera* cam, const RenderTexture& target) {
    Projection p;
    p.camera = cam;
    p.screen = cam ? cam->pixelRect() : Rect(0, 0, float(Screen::width()), float(Screen::height()));
    p.sx = p.screen.width > 0 ? float(target.width()) / p.screen.width : 1;
    p.sy = p.screen.height > 0 ? float(target.height()) / p.screen.height : 1;
    return p;
}

enum class CmdKind { Graphic, MaskWrite, MaskPop, Sprite };

// One drawing step with all it needs, since sorting separates it from the walk that made it. For
// MaskWrite, stencilRef is the value to write; for MaskPop it is the value to find and replace.
// The pointers are borrowed and must stay valid until Execute returns.
struct Cmd {
    int layerValue = 0;
    int order = 0;
    size_t seq = 0;
    CmdKind kind = CmdKind::Graphic;
    Graphic* graphic = nullptr;
    SpriteRenderer* sprite = nullptr;
    std::optional<RectInt> clip;
    uint8_t stencilRef = 0;   // graphics: draw where the stencil equals it (0: no mask)
    uint8_t maskParent = 0;   // masks: the enclosing mask's ref
    bool showMaskGraphic = true;
    float alpha = 1;
    const Projection* proj = nullptr;
};

struct Collector {
    std::vector<Cmd> cmds;
    std::vector<std::unique_ptr<Projection>> projections;
    size_t seq = 0;
    // Refs start at 1 because 0 stands for no mask; the canvases of one collection share the
    // counter.
    int nextMask = 1;
};

// Takes the bounding box of the projected corners, so a rotated rect clips to its box. Edges are
// rounded, not sizes: 10.4 to 20.6 becomes 10 to 21, width 11, and rects that share an edge still
// meet.
RectInt ScreenRectOf(const RectTransform& rt, const Projection& proj) {
    const auto c = rt.GetWorldCorners();
    float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    for (const auto& w : c) {
        const Vector2 p = proj(w);
        x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    }
    // Casting a float outside int's range is undefined; the limit of 1e8 also keeps the width
    // subtraction within int.
    auto clampi = [](float v) { return int(std::clamp(v, -1.0e8f, 1.0e8f)); };
    const int ix0 = clampi(std::round(x0)), iy0 = clampi(std::round(y0));
    return {ix0, iy0, std::max(0, clampi(std::round(x1)) - ix0), std::max(0, clampi(std::round(y1)) - iy0)};
}

// No value means no clipping, so b stands alone. Disjoint rects give an empty rect, not a missing
// one: x 0 to 100 with 150 to 200 gives x0 = 150, x1 = 100 and width 0, which Execute skips.
std::optional<RectInt> Intersect(const std::optional<RectInt>& a, const RectInt& b) {
    if (!a) return b;
    const int x0 = std::max(a->x, b.x), y0 = std::max(a->y, b.y);
    const int x1 = std::min(a->xMax(), b.xMax()), y1 = std::min(a->yMax(), b.yMax());
    return RectInt{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

// Visits parents before children, so seq makes children paint over their parents within one layer
// and order. sortCanvas and clip are passed by value: a change made here reaches this object and
// its subtree but not its siblings. An inactive object ends the walk for its whole subtree.
void Walk(Collector& out, Transform* t, const Canvas* sortCanvas, std::optional<RectInt> clip, uint8_t stencil,
          const Projection* proj) {
    GameObject* go = t->gameObject();
    if (!go->activeSelf()) return;
    if (auto* c = go->GetComponent<Canvas>(); c && c->enabled() && c->overrideSorting && !c->isRootCanvas()) sortCanvas = c;
    // Done before the first push, so the rect also clips the object's own graphic; nested rects
    // can only shrink the clip.
    if (auto* rm = go->GetComponent<RectMask2D>(); rm && rm->enabled())
        if (auto* rt = rm->rectTransform()) clip = Intersect(clip, ScreenRectOf(*rt, *proj));
    const int layerValue = SortingLayer::GetLayerValueFromID(sortCanvas->sortingLayerID);
    const int order = sortCanvas->sortingOrder;
    auto push = [&](Cmd c) {
        c.layerValue = layerValue;
        c.order = order;
        c.seq = out.seq++;
        c.clip = clip;
        c.proj = proj;
        out.cmds.push_back(c);
    };
    Graphic* own = nullptr;
    for (auto* g : go->GetComponents<Graphic>())
        if (g->enabled()) {
            own = g;
            break;
        }
    Mask* mask = go->GetComponent<Mask>();
    if (mask && !mask->enabled()) mask = nullptr;
    uint8_t childStencil = stencil;
    const float alpha = own ? CanvasGroup::Alpha(go) : 1;
    // A mask needs a graphic for its shape. Refs run from 1 to 254; once they are spent, the
    // graphic is drawn as a plain one and its children keep the enclosing ref.
    if (mask && own && out.nextMask < 255) {
        Cmd m;
        m.kind = CmdKind::MaskWrite;
        m.graphic = own;
        m.maskParent = stencil;
        m.stencilRef = uint8_t(out.nextMask++);
        m.showMaskGraphic = mask->showMaskGraphic;
        m.alpha = alpha;
        push(m);
        childStencil = m.stencilRef;
    } else if (own) {
        Cmd g;
        g.graphic = own;
        g.stencilRef = stencil;
        g.alpha = alpha;
        push(g);
    }
    for (size_t i = 0; i < t->childCount(); ++i) Walk(out, t->GetChild(i), sortCanvas, clip, childStencil, proj);
    // The refs differ only if a MaskWrite was pushed, as each new ref is fresh. Pushing the pop
    // after the recursion gives it a later seq, so children of the same layer and order test the
    // stencil before it is undone.
    if (childStencil != stencil) {
        Cmd p;
        p.kind = CmdKind::MaskPop;
        p.graphic = own;
        p.maskParent = stencil;
        p.stencilRef = childStencil;
        push(p);
    }
}

void CollectCanvas(Collector& out, Canvas& canvas, const Projection* proj) {
    Walk(out, canvas.transform(), &canvas, std::nullopt, 0, proj);
}

// Glyph quads of a text, in the text's local space.
void DrawText(Rasterizer& r, Text& text, const Cmd& cmd, uint8_t stencilRef) {
    RectTransform* rt = text.rectTransform();
    if (!rt || text.text().empty()) return;
    const Projection& proj = *cmd.proj;
    const Matrix4x4& m = rt->localToWorldMatrix();
    // Target pixels per local unit, so glyphs are drawn at the size they show.
    const Vector2 o = proj(m.MultiplyPoint3x4({0, 0, 0})), ux = proj(m.MultiplyPoint3x4({1, 0, 0}));
    // Length of one local x unit on the target, which also holds under rotation. With fontSize 20
    // and scale 1.5, glyphs are rasterised at 30 pixels and toLocal = 1 / 1.5 brings their sizes
    // back to local units.
    const float scale = std::hypot(ux.x - o.x, ux.y - o.y);
    // The negated comparison turns NaN away along with zero and tiny scales.
    if (!(scale > 1e-4f) || !std::isfinite(scale)) return;
    const int px = std::clamp(int(std::lround(float(text.fontSize) * scale)), 1, 512);
    const float toLocal = 1.0f / scale;
    DynamicFont* font = DynamicFont::Get(text.font);
    if (!font->loaded()) return;

    const TextLayout layout = text.Layout();
    const std::vector<TextChar> chars = Text::VisibleChars(text.text(), text.supportRichText);
    const Rect rect = rt->rect();
    // Reads the alignment as a 3 by 3 grid: 5 gives hx = 1 and vy = 0.5, so lines end at the right
    // edge and the block is centred vertically.
    const int a = int(text.alignment);
    const float hx = float(a % 3) * 0.5f, vy = float(a / 3) * 0.5f;
    const float top = rect.yMax() - (rect.height - layout.height()) * vy;
    const float ascent = font->Ascent(px) * toLocal;
    // First the glyphs (rasterising may enlarge the atlas), then the quads.
    struct Quad {
        float x0, y0, x1, y1;
        char32_t ch;
        Color color;
    };
    std::vector<Quad> quads;
    quads.reserve(chars.size());
    size_t ci = 0;
    const Color base = text.color();
    for (size_t li = 0; li < layout.lines.size(); ++li) {
        const int start = layout.lines[li].startCharIdx;
        // The last line has no successor, so it takes all remaining characters. ci isn't reset
        // between lines, which relies on charIdx rising through chars.
        const int end = li + 1 < layout.lines.size() ? layout.lines[li + 1].startCharIdx : INT32_MAX;
        const float lineH = layout.lineHeight;
        float pen = rect.x + (rect.width - layout.lines[li].width) * hx;
        // Spare line height is split evenly above and below the font's own: with lineH 24 and a
        // font height of 20, the baseline drops by a further 2.
        const float baseline = top - float(li) * lineH - ascent - (lineH - font->LineHeight(px) * toLocal) * 0.5f;
        while (ci < chars.size() && chars[ci].charIdx < start) ++ci;
        for (; ci < chars.size() && chars[ci].charIdx < end; ++ci) {
            const char32_t ch = chars[ci].ch;
            if (ch == '\n') continue;
            const FontGlyph* g = font->Glyph(ch, px);
            if (!g) continue;
            if (g->w > 0 && g->h > 0) {
                // A tint replaces the base colour but is still multiplied by its alpha, so fading
                // the text fades tinted characters too.
                Color c = chars[ci].tinted ? Color{chars[ci].color.r, chars[ci].color.g, chars[ci].color.b, chars[ci].color.a * base.a} : base;
                c.a *= cmd.alpha;
                const float x0 = pen + g->xoff * toLocal, y1 = baseline - g->yoff * toLocal;
                quads.push_back({x0, y1 - float(g->h) * toLocal, x0 + float(g->w) * toLocal, y1, ch, c});
            }
            pen += font->Advance(ch, text.fontSize);
        }
    }
    TextureSource src;
    src.pixels = font->atlas().data();
    src.width = font->atlasWidth();
    src.height = font->atlasHeight();
    src.channels = 1;
    src.topDown = true;
    // Glyphs are rasterised at the size they show: texel for pixel.
    src.filter = FilterMode::Point;
    const float aw = float(src.width), ah = float(src.height);
    StencilState st;
    st.test = stencilRef != 0;
    st.ref = stencilRef;
    r.SetStencil(st);
    for (const Quad& q : quads) {
        // Looked up again: a glyph rasterised later in the text may have enlarged the atlas,
        // which moves every glyph.
        const FontGlyph* g = font->Glyph(q.ch, px);
        if (!g || g->w == 0) continue;
        const float u0 = float(g->x) / aw, u1 = float(g->x + g->w) / aw;
        // Glyph rows count from the atlas top but v from the bottom, hence the flip: ah = 256, y =
        // 16, h = 32 gives v0 = 208 / 256 and v1 = 240 / 256.
        const float v0 = (ah - float(g->y + g->h)) / ah, v1 = (ah - float(g->y)) / ah;
        const Vector2 p00 = proj(m.MultiplyPoint3x4({q.x0, q.y0, 0})), p01 = proj(m.MultiplyPoint3x4({q.x0, q.y1, 0}));
        const Vector2 p11 = proj(m.MultiplyPoint3x4({q.x1, q.y1, 0})), p10 = proj(m.MultiplyPoint3x4({q.x1, q.y0, 0}));
        if (p00.x == p01.x && p00.y == p10.y) {  // not rotated: a plain rectangle
            r.DrawRect(p00.x, p00.y, p11.x, p11.y, u0, v0, u1, v1, q.color, &src);
            continue;
        }
        RasterVertex a0{p00.x, p00.y, u0, v0, q.color}, a1{p01.x, p01.y, u0, v1, q.color};
        RasterVertex a2{p11.x, p11.y, u1, v1, q.color}, a3{p10.x, p10.y, u1, v0, q.color};
        r.DrawTriangle(a0, a1, a2, &src);
        r.DrawTriangle(a2, a3, a0, &src);
    }
}

void DrawMesh(Rasterizer& r, Graphic& g, const Cmd& cmd, const StencilState& st) {
    VertexHelper vh;
    g.PopulateMesh(vh);
    // Without triangles a mask leaves the stencil unmarked, so its children, which test for its
    // ref, draw nothing.
    if (vh.currentIndexCount() == 0) return;
    const Matrix4x4& m = g.transform()->localToWorldMatrix();
    std::vector<RasterVertex> verts;
    verts.reserve(vh.vertices().size());
    for (const UIVertex& v : vh.vertices()) {
        const Vector2 p = (*cmd.proj)(m.MultiplyPoint3x4(v.position));
        Color c = v.color;
        c.a *= cmd.alpha;
        verts.push_back({p.x, p.y, v.uv0.x, v.uv0.y, c});
    }
    TextureSource src;
    const TextureSource* tex = nullptr;
    if (Texture2D* t = g.mainTexture(); t && t->width() > 0 && t->height() > 0) {
        src.pixels = t->rawData().data();
        src.width = t->width();
        src.height = t->height();
        tex = &src;
    }
    r.SetStencil(st);
    // The usual quad (0 1 2, 2 3 0) over an unrotated rect of one colour: a plain rectangle.
    const auto& ix = vh.indices();
    // The exact comparisons accept corners that go up one side, across and back down, such as (0,
    // 0), (0, 10), (20, 10), (20, 0). The uvs must line up with the sides too, since DrawRect
    // takes them from two opposite corners. Other meshes go through the triangle path.
    if (verts.size() == 4 && ix.size() == 6 && ix[0] == 0 && ix[1] == 1 && ix[2] == 2 && ix[3] == 2 && ix[4] == 3 && ix[5] == 0 &&
        verts[0].x == verts[1].x && verts[1].y == verts[2].y && verts[2].x == verts[3].x && verts[3].y == verts[0].y &&
        verts[0].color == verts[1].color && verts[0].color == verts[2].color && verts[0].color == verts[3].color &&
        verts[0].u == verts[1].u && verts[1].v == verts[2].v && verts[2].u == verts[3].u && verts[3].v == verts[0].v) {
        r.DrawRect(verts[0].x, verts[0].y, verts[2].x, verts[2].y, verts[0].u, verts[0].v, verts[2].u, verts[2].v, verts[0].color, tex);
        return;
    }
    r.DrawTriangles(verts.data(), verts.size(), ix.data(), ix.size(), tex);
}

void DrawSprite(Rasterizer& r, SpriteRenderer& s, const Projection& proj) {
    Sprite* sp = s.sprite();
    if (!sp || !sp->texture() || sp->pixelsPerUnit() <= 0) return;
    const Texture2D* t = sp->texture();
    if (t->width() == 0 || t->height() == 0) return;
    const Rect sr = sp->rect();
    // Size in local units: a 200 pixel rect at 100 pixels per unit is 2 wide, and a pivot of 0.5
    // puts its left edge at -1.
    const float w = sr.width / sp->pixelsPerUnit(), h = sr.height / sp->pixelsPerUnit();
    const float x0 = -sp->pivot().x * w, y0 = -sp->pivot().y * h;
    float u0 = sr.x / float(t->width()), u1 = sr.xMax() / float(t->width());
    float v0 = sr.y / float(t->height()), v1 = sr.yMax() / float(t->height());
    // Flipping swaps the uvs alone, so the quad keeps its place and the image is mirrored within
    // it.
    if (s.flipX) std::swap(u0, u1);
    if (s.flipY) std::swap(v0, v1);
    const Matrix4x4& m = s.transform()->localToWorldMatrix();
    auto at = [&](float x, float y, float u, float v) {
        const Vector2 p = proj(m.MultiplyPoint3x4({x, y, 0}));
        return RasterVertex{p.x, p.y, u, v, s.color};
    };
    TextureSource src{t->rawData().data(), t->width(), t->height(), 4, false, FilterMode::Bilinear};
    // Drops the state the previous command left, so masks don't hide sprites.
    r.SetStencil({});
    const RasterVertex a = at(x0, y0, u0, v0), b = at(x0, y0 + h, u0, v1), c = at(x0 + w, y0 + h, u1, v1),
                       d = at(x0 + w, y0, u1, v0);
    r.DrawTriangle(a, b, c, &src);
    r.DrawTriangle(c, d, a, &src);
}

void DrawGraphic(Rasterizer& r, Graphic& g, const Cmd& c, const StencilState& st) {
    if (auto* t = dynamic_cast<Text*>(&g)) {
        DrawText(r, *t, c, st.test ? st.ref : 0);
    } else {
        DrawMesh(r, g, c, st);
    }
}

void Execute(Collector& col, Rasterizer& r) {
    std::stable_sort(col.cmds.begin(), col.cmds.end(), [](const Cmd& a, const Cmd& b) {
        if (a.layerValue != b.layerValue) return a.layerValue < b.layerValue;
        if (a.order != b.order) return a.order < b.order;
        return a.seq < b.seq;
    });
    bool stencilUsed = false;
    for (const Cmd& c : col.cmds) {
        r.SetClipRect(c.clip);
        // Skipping a mask's write here is matched by its children, which inherit the empty clip
        // and are skipped too.
        if (c.clip && (c.clip->width <= 0 || c.clip->height <= 0)) continue;
        switch (c.kind) {
            case CmdKind::Sprite: DrawSprite(r, *c.sprite, *c.proj); break;
            case CmdKind::Graphic: DrawGraphic(r, *c.graphic, c, {c.stencilRef != 0, c.stencilRef}); break;
            case CmdKind::MaskWrite:
                // Inside the enclosing mask, the mask's shape takes its own ref.
                if (!stencilUsed) r.ClearStencil(), stencilUsed = true;
                // Only pixels holding the parent's ref are taken over, which confines a nested
                // mask to its parent. With refs 1 and 2, the inner shape turns 1 into 2 where they
                // overlap, and the pop turns 2 back into 1.
                DrawMesh(r, *c.graphic, c, {true, c.maskParent, StencilOp::Replace, c.stencilRef, c.showMaskGraphic});
                break;
            case CmdKind::MaskPop:
                // Its children drawn, the shape goes back to the enclosing mask's ref.
                DrawMesh(r, *c.graphic, c, {true, c.stencilRef, StencilOp::Replace, c.maskParent, false});
                break;
        }
    }
    r.SetClipRect(std::nullopt);
    r.SetStencil({});
}

bool SeesCanvas(const Camera& cam, const Canvas& c) {
    if (!c.isRootCanvas()) return false;
    const GameObject* go = c.gameObject();
    switch (c.renderMode) {
        case RenderMode::ScreenSpaceOverlay: return false;
        // A true CullsLayer means the camera draws the layer, as the sprite loop in DrawCamera
        // also reads it. Nested canvases are refused above because Walk reaches them through their
        // root.
        case RenderMode::ScreenSpaceCamera: return c.worldCamera() == &cam && cam.CullsLayer(go->layer);
        case RenderMode::WorldSpace: return cam.CullsLayer(go->layer);
    }
    return false;
}

// A screen-space canvas without a camera draws as an overlay.
bool IsOverlay(const Canvas& c) {
    // A canvas accepted here fails SeesCanvas for each camera, so it isn't drawn twice.
    return c.isRootCanvas() && (c.renderMode == RenderMode::ScreenSpaceOverlay ||
                                (c.renderMode == RenderMode::ScreenSpaceCamera && !c.worldCamera()));
}

}  // namespace

void SceneDrawer::DrawCamera(Camera& camera, RenderTexture& target) {
    if (camera.clearFlags == CameraClearFlags::SolidColor || camera.clearFlags == CameraClearFlags::Skybox)
        target.Clear(camera.backgroundColor);
    Collector col;
    // Commands point at this projection, so it has to outlive Execute.
    auto proj = std::make_unique<Projection>(MakeProjection(&camera, target));
    for (Canvas* c : Canvas::activeCanvases())
        if (SeesCanvas(camera, *c)) {
            c->UpdateLayout();
            CollectCanvas(col, *c, proj.get());
        }
    // Sprites take their seq after the canvases, so at equal layer and order they paint over them.
    for (SpriteRenderer* s : FindObjectsOfType<SpriteRenderer>()) {
        if (!s->enabled() || !camera.CullsLayer(s->gameObject()->layer)) continue;
        Cmd c;
        c.kind = CmdKind::Sprite;
        c.sprite = s;
        c.layerValue = SortingLayer::GetLayerValueFromID(s->sortingLayerID);
        c.order = s->sortingOrder;
        c.seq = col.seq++;
        c.proj = proj.get();
        col.cmds.push_back(c);
    }
    Rasterizer r(target);
    Execute(col, r);
}

void SceneDrawer::DrawOverlays(RenderTexture& screen) {
    Collector col;
    auto proj = std::make_unique<Projection>(MakeProjection(nullptr, screen));
    for (Canvas* c : Canvas::activeCanvases())
        if (IsOverlay(*c)) {
            c->UpdateLayout();
            CollectCanvas(col, *c, proj.get());
        }
    Rasterizer r(screen);
    Execute(col, r);
    GUI::Draw(screen);
}

void SceneDrawer::DrawScreen(RenderTexture& screen) {
    screen.Clear(Color::black());
    std::vector<Camera*> cams = Camera::allCameras();
    std::stable_sort(cams.begin(), cams.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    for (Camera* cam : cams) {
        // A camera with its own target is rendered in depth order, so cameras after it can show
        // the result, but it isn't placed on the screen.
        if (cam->targetTexture()) {
            cam->Render();
            continue;
        }
        cam->Render();
        const RenderTexture* out = cam->output();
        if (!out) continue;
        // Into its viewport on the screen; a camera that does not clear shows what lies below.
        const Rect px = cam->pixelRect();
        const float sx = Screen::width() > 0 ? float(screen.width()) / float(Screen::width()) : 1;
        const float sy = Screen::height() > 0 ? float(screen.height()) / float(Screen::height()) : 1;
        const int x0 = int(std::lround(px.x * sx)), y0 = int(std::lround(px.y * sy));
        const bool clears = cam->clearFlags == CameraClearFlags::SolidColor || cam->clearFlags == CameraClearFlags::Skybox;
        // With equal descriptors and a zero origin the whole buffer can be copied as bytes, since
        // a clearing camera needs no blending.
        if (clears && x0 == 0 && y0 == 0 && out->descriptor() == screen.descriptor() && screen.is8Bit()) {
            std::copy_n(out->bytes(), size_t(out->width()) * size_t(out->height()) * (screen.format() == RenderTextureFormat::R8 ? 1 : 4),
                        screen.bytes());
            continue;
        }
        for (int y = 0; y < out->height(); ++y)
            for (int x = 0; x < out->width(); ++x) {
                const Color c = out->GetPixel(x, y);
                if (clears) {
                    screen.SetPixel(x0 + x, y0 + y, c);
                } else if (c.a > 0) {
                    // Blends over what lower cameras left: 0.8 at alpha 0.25 over 0.4 gives 0.2 +
                    // 0.3 = 0.5. Pixels of zero alpha leave the screen untouched.
                    const Color d = screen.GetPixel(x0 + x, y0 + y);
                    screen.SetPixel(x0 + x, y0 + y, {c.r * c.a + d.r * (1 - c.a), c.g * c.a + d.g * (1 - c.a),
                                                     c.b * c.a + d.b * (1 - c.a), 1});
                }
            }
    }
    DrawOverlays(screen);
}

// ---- Camera's drawing ----

RenderTexture* Camera::targetTexture() const { return target_.get(); }
void Camera::set_targetTexture(RenderTexture* t) { target_ = t; }

// Both kinds of hook draw ids from nextHook_, so an id is unique across the two lists and
// RemoveHook can search both.
int Camera::AddBeforeRender(BeforeRender fn) {
    beforeRender_.emplace_back(nextHook_, std::move(fn));
    return nextHook_++;
}

int Camera::AddImageEffect(ImageEffect fn) {
    effects_.emplace_back(nextHook_, std::move(fn));
    return nextHook_++;
}

void Camera::RemoveHook(int id) {
    std::erase_if(beforeRender_, [id](const auto& p) { return p.first == id; });
    std::erase_if(effects_, [id](const auto& p) { return p.first == id; });
}

void Camera::Render() {
    if (RenderTexture* t = targetTexture()) {
        RenderInto(*t);
        return;
    }
    const Rect px = pixelRect();
    const int w = std::max(0, int(std::lround(px.width))), h = std::max(0, int(std::lround(px.height)));
    // A new output starts as zeros. A reused one must be cleared to transparent for the Depth and
    // Nothing flags, since DrawCamera won't clear it and DrawScreen would blend the last frame's
    // pixels over the cameras below.
    if (!output_ || output_->width() != w || output_->height() != h)
        output_ = std::make_unique<RenderTexture>(w, h, RenderTextureFormat::ARGB32, name());
    else if (clearFlags == CameraClearFlags::Depth || clearFlags == CameraClearFlags::Nothing)
        output_->Clear(Color::clear());
    RenderInto(*output_);
}

void Camera::RenderInto(RenderTexture& target) {
    // Hooks may add or remove hooks: run over a copy.
    const auto before = beforeRender_;
    for (const auto& [id, fn] : before)
        if (fn) fn(*this);
    SceneDrawer::DrawCamera(*this, target);
    // Copied after the before-render hooks have run, so effects they add take part in this same
    // frame.
    const auto effects = effects_;
    for (const auto& [id, fn] : effects) {
        if (!fn) continue;
        // The effect reads target and writes tmp, and the result is copied back so that the next
        // effect builds on it. tmp may hold pixels from an earlier use, so an effect has to write
        // each pixel.
        RenderTexture* tmp = RenderTexture::GetTemporary(target.descriptor());
        fn(target, *tmp);
        // The count is 0 for float formats, whose byte storage is empty; the loop below copies
        // those pixel by pixel.
        std::copy_n(tmp->bytes(), target.is8Bit() ? size_t(target.width()) * size_t(target.height()) * (target.format() == RenderTextureFormat::R8 ? 1 : 4) : 0, target.bytes());
        if (!target.is8Bit())
            for (int y = 0; y < target.height(); ++y)
                for (int x = 0; x < target.width(); ++x) target.SetPixel(x, y, tmp->GetPixel(x, y));
        RenderTexture::ReleaseTemporary(tmp);
    }
}

}  // namespace engine
