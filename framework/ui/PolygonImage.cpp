/*
 * Builds the mesh as one separate triangle per weight, all meeting at the local origin. Changing
 * the texture or the list marks the vertices dirty, and OnPopulateMesh then calls GetTriangle for
 * each edge.
 */
#include "framework/ui/PolygonImage.h"

#include <algorithm>
#include <cmath>

#include "platform/assets/Material.h"

namespace framework {

void PolygonImage::set_texture(engine::Texture2D* t) {
    if (m_Texture.get() == t) return;
    m_Texture = t;
    SetVerticesDirty();
}

engine::Texture2D* PolygonImage::mainTexture() const {
    if (auto* t = m_Texture.get()) return t;
    if (engine::Material* m = material()) return m->GetTexture("_MainTex");
    return nullptr;
}

// A fresh edge object is made instead of editing the current one, because that one is shared and
// another holder would see its weights change.
void PolygonImage::SetPolygonList(const std::vector<float>& list) {
    edgeWeights = std::make_shared<PolygonImageEdge>();
    edgeWeights->m_Weights = list;
    SetVerticesDirty();
}

void PolygonImage::OnPopulateMesh(engine::VertexHelper& vh) {
    const int n = edgeWeights ? edgeWeights->EdgeCount() : 0;
    if (n <= 2) {
        Graphic::OnPopulateMesh(vh);
        return;
    }
    vh.Clear();
    for (int i = 0; i < n; ++i) GetTriangle(vh, i, 360.0f / float(n));
}

// Corner i lies at i * d + 90 degrees. With four weights d is 90, so triangle 0 spans from
// straight up (90) to the left (180). The modulo joins the last triangle to the first weight.
void PolygonImage::GetTriangle(engine::VertexHelper& vh, int i, float d) {
    const auto* rt = rectTransform();
    if (!rt || !edgeWeights || edgeWeights->m_Weights.empty()) return;
    const auto& w = edgeWeights->m_Weights;
    const int n = int(w.size());
    const float r = std::min(rt->rect().width, rt->rect().height) * 0.5f;
    const float w0 = w[size_t(i % n)], w1 = w[size_t((i + 1) % n)];
    constexpr float kRad = 3.14159265358979f / 180.0f;
    const float a0 = (float(i) * d + 90) * kRad, a1 = (float(i + 1) * d + 90) * kRad;
    const engine::Color c = color();
    // Neighbouring triangles give their common corner different texture coordinates, (0, 1) and
    // (1, 0), so vertices are not shared and indices start from the current count.
    const int base = vh.currentVertCount();
    vh.AddVert({0, 0, 0}, c, {0, 0});
    vh.AddVert({r * w1 * std::cos(a1), r * w1 * std::sin(a1), 0}, c, {0, 1});
    vh.AddVert({r * w0 * std::cos(a0), r * w0 * std::sin(a0), 0}, c, {1, 0});
    vh.AddTriangle(base, base + 1, base + 2);
}

}  // namespace framework
