#pragma once
// Fades the alpha of the target's sprite renderer, or else of its UI graphic; with neither it
// runs its time and changes nothing.
#include "fishing/battle/actions/GActionInterval.h"

namespace engine {
class Graphic;
class SpriteRenderer;
}  // namespace engine

namespace fishing {

class GActionFadeTo final : public GActionInterval {
public:
    GActionFadeTo(float d, float opacity) : GActionInterval(d), endOpacity(opacity) {}
    GActionPtr Clone() const override { return std::make_shared<GActionFadeTo>(duration, endOpacity); }
    void StartWithTarget(engine::GameObject* go) override;
    void Update(float time) override;

    float startOpacity = 0, endOpacity = 0, deltaOpacity = 0;
    engine::Ref<engine::SpriteRenderer> sr;
    engine::Ref<engine::Graphic> graphic;
};

}  // namespace fishing
