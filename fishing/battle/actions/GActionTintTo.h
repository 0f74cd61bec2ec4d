#pragma once
// Tints the target's sprite renderer to (r, g, b, 1) on the uneased progress.
#include "fishing/battle/actions/GActionInterval.h"
#include "platform/core/Color.h"

namespace engine {
class SpriteRenderer;
}

namespace fishing {

class GActionTintTo final : public GActionInterval {
public:
    GActionTintTo(float d, float r, float g, float b) : GActionInterval(d), endColor(r, g, b, 1) {}
    GActionPtr Clone() const override {
        return std::make_shared<GActionTintTo>(duration, endColor.r, endColor.g, endColor.b);
    }
    void StartWithTarget(engine::GameObject* go) override;
    void Update(float time) override;

    engine::Color startColor, endColor, deltaColor;
    engine::Ref<engine::SpriteRenderer> sr;
};

}  // namespace fishing
