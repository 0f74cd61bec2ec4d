#pragma once
// Hit tests the graphics of its canvas (the Canvas on the same object): every graphic whose
// nearest canvas is this one, on an active object, with raycastTarget set, whose rect contains
// the pointer as seen through the canvas's event camera, and which no CanvasGroup above it
// keeps from blocking raycasts. A nested canvas answers for its own graphics with its own
// raycaster. A canvas seen through a camera whose cullingMask leaves out the layer of this
// raycaster's object (a window moved to a hidden layer) catches nothing. Results come front first: the later a graphic is drawn (hierarchy order), the
// nearer the front.
#include <vector>

#include "platform/core/MonoBehaviour.h"
#include "platform/ui/PointerEventData.h"
#include "platform/ui/RectTransform.h"

namespace engine {

class Camera;
class Canvas;

class GraphicRaycaster final : public MonoBehaviour {
    ENGINE_COMPONENT(GraphicRaycaster, "GraphicRaycaster")
public:
    using RequiredTransform = RectTransform;
    ~GraphicRaycaster() override;

    Canvas* canvas() const;
    Camera* eventCamera() const;
    void Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& results) const;

    void OnEnable() override;
    void OnDisable() override;
    // Enabled raycasters on active objects, in the order they were enabled.
    static std::vector<GraphicRaycaster*> activeRaycasters();
};

}  // namespace engine
