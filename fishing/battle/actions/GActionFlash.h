#pragma once
// A 0.4 s hit flash on the target's own renderer: the overlay goes from its colour to the hit
// colour and on to white, its multiple to the hit multiple and back.
#include <vector>

#include "fishing/battle/actions/GActionInterval.h"
#include "platform/core/Color.h"

namespace engine {
class Renderer;
}

namespace fishing {

class GActionFlash final : public GActionInterval {
public:
    static constexpr float kDuration = 0.4f;
    struct hitEffectInfo {
        engine::Color hitColor;
        float hitMultiple = 0;
        float srcMultipleValue = 0;
        engine::Color srcColor;
        int MatIndex = 0;
    };

    GActionFlash() : GActionInterval(kDuration) {}
    GActionPtr Clone() const override { return std::make_shared<GActionFlash>(); }
    void StartWithTarget(engine::GameObject* go) override;
    void Update(float time) override;

    std::vector<hitEffectInfo> matDic;
    engine::Ref<engine::Renderer> renderer;
};

}  // namespace fishing
