#pragma once
// Base of the UI's visible elements (Image, RawImage, Text and custom ones). A graphic belongs
// to the nearest enabled Canvas above it, takes pointer hits over its rect when raycastTarget
// is set (whatever its alpha: an invisible graphic still blocks what lies behind), and builds a
// mesh on demand: OnPopulateMesh fills a VertexHelper, by default with one quad over the rect.
#include <cstdint>
#include <vector>

#include "platform/assets/Material.h"
#include "platform/core/Color.h"
#include "platform/core/MonoBehaviour.h"
#include "platform/core/Vector2.h"
#include "platform/core/Vector3.h"
#include "platform/ui/RectTransform.h"

namespace engine {

class Camera;
class Canvas;
class Material;

struct UIVertex {
    Vector3 position;
    Color color;
    Vector2 uv0;
};

class VertexHelper {
public:
    void Clear() {
        vertices_.clear();
        indices_.clear();
    }
    void AddVert(const Vector3& position, const Color& color, const Vector2& uv) {
        vertices_.push_back({position, color, uv});
    }
    void AddTriangle(int a, int b, int c) { indices_.insert(indices_.end(), {a, b, c}); }
    int currentVertCount() const { return int(vertices_.size()); }
    int currentIndexCount() const { return int(indices_.size()); }
    const std::vector<UIVertex>& vertices() const { return vertices_; }
    const std::vector<int>& indices() const { return indices_; }

private:
    std::vector<UIVertex> vertices_;
    std::vector<int> indices_;
};

class Graphic : public MonoBehaviour {
    ENGINE_COMPONENT(Graphic, "Graphic")
public:
    using RequiredTransform = RectTransform;

    bool raycastTarget = true;

    const Color& color() const { return color_; }
    virtual void set_color(const Color& c) { color_ = c; }
    Material* material() const { return material_.get(); }
    void set_material(Material* m) { material_ = m; }

    RectTransform* rectTransform() const { return dynamic_cast<RectTransform*>(transform()); }
    Canvas* canvas() const;

    // Whether a pointer at the screen point hits this graphic (its rect, its groups), seen
    // through the camera (null for an overlay).
    virtual bool Raycast(const Vector2& screen, const Camera* eventCamera) const;

    // The mesh must be built again (the renderer builds it every frame; subclasses that change
    // their content on a rebuild hook in here).
    virtual void SetVerticesDirty() {}

    // The texture the mesh's uvs address (null: plain white).
    virtual Texture2D* mainTexture() const { return nullptr; }

    // The mesh this graphic would draw now.
    void PopulateMesh(VertexHelper& vh) {
        vh.Clear();
        OnPopulateMesh(vh);
    }

protected:
    virtual void OnPopulateMesh(VertexHelper& vh);

private:
    Color color_ = Color::white();
    Ref<Material> material_;
};

}  // namespace engine
