#pragma once
// A scratch card: pointer strokes clear the alpha of a working copy of the cover texture along
// quadratic curves; once more than colorCoreValue percent of the cover's central zone (80 % of
// its width, 60 % of its height) is clear, checked every 0.2 s, the cover hides and the end
// event fires. Enabling the component again restores the cover.
#include <functional>
#include <memory>
#include <vector>

#include "platform/assets/Texture2D.h"
#include "platform/core/MonoBehaviour.h"
#include "platform/core/Routine.h"
#include "platform/ui/EventHandlers.h"
#include "platform/ui/RawImage.h"

namespace engine {
class Camera;
}

namespace framework {

class EraseMask : public engine::MonoBehaviour,
                  public engine::IPointerDownHandler,
                  public engine::IDragHandler,
                  public engine::IPointerUpHandler {
    ENGINE_COMPONENT(EraseMask, "EraseMask")
public:
    static constexpr float kCheckInterval = 0.2f;

    bool isStartEraser = false;
    bool isEndEraser = false;
    std::function<void()> eraserClickEvent, eraserStartEvent, eraserEndEvent;
    engine::Ref<engine::RawImage> uiTex;
    float colorCoreValue = 60;
    int brushSize = 50;
    int rate = 90;
    int coreZoneRate = 80;
    float radius = 12;
    float distance = 1;

    int mWidth = 0, mHeight = 0;
    float maxColorA = 0, colorA = 0, colorCore = 0, maxColorCore = 0;
    double coreFate = 0;
    engine::Texture2D* MyTex() const { return myTex_.get(); }

    void resetTexture();
    static std::vector<engine::Vector2> Beizier(engine::Vector2 start, engine::Vector2 mid, engine::Vector2 end, int segments);
    void getTransparentPercent();
    // Clears the brush circle at a screen point.
    void EraseAt(engine::Vector2 screen);
    // How many curve points a drag step from a to b is filled with.
    int SegmentsFor(engine::Vector2 a, engine::Vector2 b) const;

    void Awake() override;
    void OnEnable() override;
    void OnPointerDown(engine::PointerEventData& e) override;
    void OnDrag(engine::PointerEventData& e) override;
    void OnPointerUp(engine::PointerEventData& e) override;

private:
    engine::Routine CheckLoop();
    engine::Ref<engine::Texture2D> tex_;
    std::unique_ptr<engine::Texture2D> myTex_;
    engine::Ref<engine::Camera> camera_;
    engine::Coroutine check_;
    bool startDraw_ = false, twoPoints_ = false;
    engine::Vector2 lastPos_, penultPos_;
};

}  // namespace framework
