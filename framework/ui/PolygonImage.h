#pragma once
// A radar-chart shape: a fan of triangles whose corners lie on rays from the pivot at the
// weights' fractions of half the rect's smaller side, the first pointing up, then counter-
// clockwise. Two weights or fewer draw the plain rect.
#include <memory>
#include <vector>

#include "platform/assets/Texture2D.h"
#include "platform/ui/Graphic.h"

namespace framework {

class PolygonImageEdge {
public:
    std::vector<float> m_Weights;
    std::vector<float>& Weights() { return m_Weights; }
    int EdgeCount() const { return int(m_Weights.size()); }
};

class PolygonImage : public engine::Graphic {
    ENGINE_COMPONENT(PolygonImage, "PolygonImage")
public:
    engine::Texture2D* texture() const { return m_Texture.get(); }
    void set_texture(engine::Texture2D* t);
    // Its own texture, else the material's _MainTex, else plain white (null).
    engine::Texture2D* mainTexture() const override;

    void SetPolygonValue(std::shared_ptr<PolygonImageEdge> edgeWeights) { this->edgeWeights = std::move(edgeWeights); }
    void SetPolygonList(const std::vector<float>& list);
    void GetTriangle(engine::VertexHelper& vh, int index, float deltaAngle);

    std::shared_ptr<PolygonImageEdge> edgeWeights;

protected:
    void OnPopulateMesh(engine::VertexHelper& vh) override;

private:
    engine::Ref<engine::Texture2D> m_Texture;
};

}  // namespace framework
