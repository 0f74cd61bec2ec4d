/*
 * Gives a renderer its own copy of its material and finds that copy again later. Of looks for the
 * owner component on the renderer's object, adds it if needed, and copies the material only when
 * the renderer is not already using its instance. Find only looks and creates nothing.
 */
#include "fishing/battle/actions/RendererMaterials.h"

#include <variant>

#include "platform/core/GameObject.h"
#include "platform/ui/Renderer.h"

namespace fishing {

namespace {
std::unique_ptr<engine::Material> Copy(const engine::Material& m) {
    auto copy = std::make_unique<engine::Material>(m.shader(), m.name() + " (Instance)");
    for (const auto& [name, value] : m.properties()) {
        std::visit(
            [&, &key = name](const auto& v) {
                using V = std::decay_t<decltype(v)>;
                // The last branch takes every remaining property type as a texture reference, so a
                // new type without get() needs its own branch above it.
                if constexpr (std::is_same_v<V, float>) copy->SetFloat(key, v);
                else if constexpr (std::is_same_v<V, int>) copy->SetInt(key, v);
                else if constexpr (std::is_same_v<V, engine::Color>) copy->SetColor(key, v);
                else if constexpr (std::is_same_v<V, engine::Vector4>) copy->SetVector(key, v);
                else copy->SetTexture(key, v.get());
            },
            value);
    }
    return copy;
}
}  // namespace

RendererMaterials::Instance* RendererMaterials::Of(engine::Renderer* renderer) {
    if (!renderer || !renderer->material() || !renderer->gameObject()) return nullptr;
    engine::GameObject* go = renderer->gameObject();
    auto* owner = go->GetComponent<RendererMaterials>();
    if (!owner) owner = go->AddComponent<RendererMaterials>();
    if (!owner) return nullptr;
    for (auto& inst : owner->instances_)
        if (inst.renderer == renderer) {
            if (inst.material.get() == renderer->material()) return &inst;
            // Someone gave the renderer another material since: instance that one instead.
            inst.material = Copy(*renderer->material());
            renderer->set_material(inst.material.get());
            return &inst;
        }
    Instance inst;
    inst.renderer = renderer;
    inst.material = Copy(*renderer->material());
    renderer->set_material(inst.material.get());
    // The returned pointer points into this vector, so a later Of for another renderer of the
    // object can invalidate it. The materials are held by unique_ptr and do not move, so the
    // renderers' pointers stay good.
    owner->instances_.push_back(std::move(inst));
    return &owner->instances_.back();
}

const RendererMaterials::Instance* RendererMaterials::Find(const engine::Renderer* renderer) {
    if (!renderer || !renderer->gameObject()) return nullptr;
    auto* owner = renderer->gameObject()->GetComponent<RendererMaterials>();
    if (!owner) return nullptr;
    for (auto& inst : owner->instances_)
        if (inst.renderer == renderer) return &inst;
    return nullptr;
}

}  // namespace fishing
