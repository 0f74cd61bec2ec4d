#pragma once
// Something drawn in the scene (sprites, masks, effects), ordered among the others by its
// sorting layer and then its sorting order (higher draws in front). Nothing is drawn yet: the
// order is data that the UI's depth rules write and tests read.
#include <map>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/assets/Material.h"
#include "platform/core/Object.h"

namespace engine {

class Material;

// Per-renderer property overrides that leave the materials untouched.
class MaterialPropertyBlock {
public:
    void SetFloat(std::string_view name, float v) { floats_[std::string(name)] = v; }
    float GetFloat(std::string_view name) const {
        auto it = floats_.find(std::string(name));
        return it == floats_.end() ? 0 : it->second;
    }
    bool HasFloat(std::string_view name) const { return floats_.count(std::string(name)) != 0; }
    void Clear() { floats_.clear(); }
    bool isEmpty() const { return floats_.empty(); }

private:
    std::map<std::string, float> floats_;
};

class Renderer : public Behaviour {
    ENGINE_COMPONENT(Renderer, "Renderer")
public:
    int sortingOrder = 0;
    int sortingLayerID = 0;
    std::string sortingLayerName() const;
    void set_sortingLayerName(std::string_view name);

    Material* material() const { return material_.get(); }
    void set_material(Material* m) { material_ = m; }
    // Every material slot: the first is material(); the others follow.
    std::vector<Material*> materials() const;
    void set_materials(const std::vector<Material*>& ms);

    void GetPropertyBlock(MaterialPropertyBlock& out) const { out = block_; }
    void SetPropertyBlock(const MaterialPropertyBlock& b) { block_ = b; }

private:
    Ref<Material> material_;
    std::vector<Ref<Material>> extra_;
    MaterialPropertyBlock block_;
};

// A 3D mesh drawn in the scene (its mesh is not modelled: only its materials).
class MeshRenderer final : public Renderer {
    ENGINE_COMPONENT(MeshRenderer, "MeshRenderer")
};

// A particle effect with its renderer's materials (the particles are not simulated).
class ParticleSystem final : public Renderer {
    ENGINE_COMPONENT(ParticleSystem, "ParticleSystem")
};

}  // namespace engine
