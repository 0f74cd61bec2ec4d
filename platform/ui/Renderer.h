#pragma once
// Something drawn in the scene (sprites, masks, effects), ordered among the others by its
// sorting layer and then its sorting order (higher draws in front). Nothing is drawn yet: the
// order is data that the UI's depth rules write and tests read.
#include <string>

#include "platform/core/Component.h"
#include "platform/assets/Material.h"
#include "platform/core/Object.h"

namespace engine {

class Material;

class Renderer : public Behaviour {
    ENGINE_COMPONENT(Renderer, "Renderer")
public:
    int sortingOrder = 0;
    int sortingLayerID = 0;
    std::string sortingLayerName() const;
    void set_sortingLayerName(std::string_view name);

    Material* material() const { return material_.get(); }
    void set_material(Material* m) { material_ = m; }

private:
    Ref<Material> material_;
};

}  // namespace engine
