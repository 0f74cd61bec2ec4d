#pragma once
// Clips every particle system under the object (inactive ones too) to the containing mask
// (stencil or rectangular): their materials switch to the clipping variant and get the mask's
// world rectangle. The material list holds each material once, however often it updates.
#include <vector>

#include "platform/assets/Material.h"
#include "platform/core/MonoBehaviour.h"
#include "platform/ui/RectTransform.h"

namespace framework {

class EffectClip : public engine::MonoBehaviour {
    ENGINE_COMPONENT(EffectClip, "EffectClip")
public:
    bool isInit = true;
    engine::Ref<engine::RectTransform> m_rectTrans;
    std::vector<engine::Ref<engine::Material>> m_materialList;
    void UpdateClip();
    void Start() override {
        if (isInit) UpdateClip();
    }
};

}  // namespace framework
