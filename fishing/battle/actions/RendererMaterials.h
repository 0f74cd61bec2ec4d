#pragma once
// The renderers' own material instances. Actions that change materials (blend, flash) never
// write a material that other objects share: the first such change gives the renderer a copy
// of its material, owned here on the renderer's object and dropped with it. Each instance also
// keeps the render state our materials do not carry (keywords, override tags, render queue).
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/assets/Material.h"
#include "platform/core/Component.h"

namespace engine {
class Renderer;
}

namespace fishing {

class RendererMaterials final : public engine::Component {
    ENGINE_COMPONENT(RendererMaterials, "RendererMaterials")
public:
    struct Instance {
        const engine::Renderer* renderer = nullptr;
        std::unique_ptr<engine::Material> material;
        std::set<std::string, std::less<>> keywords;
        std::map<std::string, std::string, std::less<>> tags;
        int renderQueue = -1;  // -1: the shader's own

        void EnableKeyword(const std::string& k) { keywords.insert(k); }
        void DisableKeyword(const std::string& k) { keywords.erase(k); }
        bool IsKeywordEnabled(std::string_view k) const { return keywords.find(k) != keywords.end(); }
        void SetOverrideTag(const std::string& tag, const std::string& value) { tags[tag] = value; }
        std::string GetTag(std::string_view tag) const {
            auto it = tags.find(tag);
            return it == tags.end() ? std::string() : it->second;
        }
    };

    // The renderer's own instance of its material, made (and set on the renderer) the first time;
    // null when the renderer has no material.
    static Instance* Of(engine::Renderer* renderer);
    // The instance made for the renderer, or null.
    static const Instance* Find(const engine::Renderer* renderer);

private:
    std::vector<Instance> instances_;
};

}  // namespace fishing
