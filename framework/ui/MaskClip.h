#pragma once
// Clips every renderer under the object to the containing mask as EffectClip does, then hands
// the UI images under it the mask's rectangle in baseNode's local space (their materials keep
// their shaders).
#include <vector>

#include "platform/assets/Material.h"
#include "platform/core/MonoBehaviour.h"
#include "platform/ui/RectTransform.h"

namespace framework {

class MaskClip : public engine::MonoBehaviour {
    ENGINE_COMPONENT(MaskClip, "MaskClip")
public:
    engine::Ref<engine::RectTransform> m_rectTrans;
    std::vector<engine::Ref<engine::Material>> m_materialList;
    void UpdateClip(engine::Transform* baseNode);
    void UpdateImageClip(engine::Transform* baseNode);
};

}  // namespace framework
