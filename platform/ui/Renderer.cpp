#include "platform/ui/Renderer.h"

#include "platform/assets/Material.h"
#include "platform/ui/LayerMask.h"
#include "platform/ui/SortingGroup.h"

namespace engine {

std::string Renderer::sortingLayerName() const { return SortingLayer::IDToName(sortingLayerID); }
void Renderer::set_sortingLayerName(std::string_view name) { sortingLayerID = SortingLayer::NameToID(name); }

std::string SortingGroup::sortingLayerName() const { return SortingLayer::IDToName(sortingLayerID); }
void SortingGroup::set_sortingLayerName(std::string_view name) { sortingLayerID = SortingLayer::NameToID(name); }

}  // namespace engine
