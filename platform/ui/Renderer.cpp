/*
 * Translates sorting layer names to and from the stored IDs, for renderers and sorting groups
 * alike, and presents the main material and the extra ones as one list.
 */
#include "platform/ui/Renderer.h"

#include "platform/assets/Material.h"
#include "platform/ui/LayerMask.h"
#include "platform/ui/SortingGroup.h"

namespace engine {

std::string Renderer::sortingLayerName() const { return SortingLayer::IDToName(sortingLayerID); }
void Renderer::set_sortingLayerName(std::string_view name) { sortingLayerID = SortingLayer::NameToID(name); }

// The first slot is listed even when null, so setting an empty list reads back as one null entry.
std::vector<Material*> Renderer::materials() const {
    std::vector<Material*> out;
    out.push_back(material_.get());
    for (const auto& m : extra_) out.push_back(m.get());
    return out;
}

void Renderer::set_materials(const std::vector<Material*>& ms) {
    material_ = ms.empty() ? nullptr : ms[0];
    extra_.clear();
    for (size_t i = 1; i < ms.size(); ++i) extra_.emplace_back(ms[i]);
}

std::string SortingGroup::sortingLayerName() const { return SortingLayer::IDToName(sortingLayerID); }
void SortingGroup::set_sortingLayerName(std::string_view name) { sortingLayerID = SortingLayer::NameToID(name); }

}  // namespace engine
