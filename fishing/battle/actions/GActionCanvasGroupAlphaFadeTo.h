#pragma once
// Fades the alpha of the target's canvas group, or else of its UI graphic.
#include "fishing/battle/actions/GActionInterval.h"

namespace engine {
class CanvasGroup;
class Graphic;
}  // namespace engine

namespace fishing {

class GActionCanvasGroupAlphaFadeTo final : public GActionInterval {
public:
    GActionCanvasGroupAlphaFadeTo(float d, float opacity) : GActionInterval(d), endOpacity(opacity) {}
    GActionPtr Clone() const override {
        return std::make_shared<GActionCanvasGroupAlphaFadeTo>(duration, endOpacity);
    }
    void StartWithTarget(engine::GameObject* go) override;
    void Update(float time) override;

    float startOpacity = 0, endOpacity = 0, deltaOpacity = 0;
    engine::Ref<engine::CanvasGroup> cg;
    engine::Ref<engine::Graphic> graphic;
};

}  // namespace fishing
