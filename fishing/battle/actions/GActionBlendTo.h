#pragma once
// Fades the material alpha of a whole object tree (enabled renderers on the target and its
// active children) on the uneased progress. The two fish shaders are switched to premultiplied
// transparency at start and stay so. Only the renderers' own material instances are changed.
#include <vector>

#include "fishing/battle/actions/GActionInterval.h"
#include "platform/core/Color.h"

namespace engine {
class Renderer;
class SpriteRenderer;
}  // namespace engine

namespace fishing {

class GActionBlendTo final : public GActionInterval {
public:
    struct PropertiesValue {
        float startAlpha = 0;
        engine::Color color;
    };
    // One record per material slot of a renderer, in recording order.
    struct MeshRecord {
        engine::Ref<engine::Renderer> renderer;
        std::vector<PropertiesValue> materials;
    };
    struct SpriteRecord {
        engine::Ref<engine::SpriteRenderer> renderer;
        PropertiesValue value;
    };

    GActionBlendTo(float d, float a) : GActionInterval(d), endAlpha(a) {}
    GActionPtr Clone() const override { return std::make_shared<GActionBlendTo>(duration, endAlpha); }
    void StartWithTarget(engine::GameObject* go) override;
    void Update(float time) override;

    std::vector<MeshRecord> MeshRenderers;
    std::vector<SpriteRecord> SpriteRenderers;
    float endAlpha = 0;
};

}  // namespace fishing
