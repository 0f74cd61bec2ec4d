#pragma once
// Clips the object's mesh renderer to the containing stencil mask: its material switches to
// the clipping variant (unless its shader's name already ends in "2") and gets the mask's
// world rectangle.
#include "platform/core/MonoBehaviour.h"
#include "platform/ui/RectTransform.h"

namespace framework {

class MeshClip : public engine::MonoBehaviour {
    ENGINE_COMPONENT(MeshClip, "MeshClip")
public:
    bool isInit = true;
    engine::Ref<engine::RectTransform> m_rectTrans;
    void UpdateClip();
    void Start() override {
        if (isInit) UpdateClip();
    }
};

}  // namespace framework
