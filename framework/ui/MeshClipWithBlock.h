#pragma once
// Clips the object's mesh renderer to the containing stencil mask through the shared property
// block (Util::PropertyBlock), leaving its materials untouched.
#include "platform/core/MonoBehaviour.h"
#include "platform/ui/RectTransform.h"

namespace framework {

class MeshClipWithBlock : public engine::MonoBehaviour {
    ENGINE_COMPONENT(MeshClipWithBlock, "MeshClipWithBlock")
public:
    bool isInit = true;
    engine::Ref<engine::RectTransform> m_rectTrans;
    void UpdateClip();
    void Start() override {
        if (isInit) UpdateClip();
    }
};

}  // namespace framework
