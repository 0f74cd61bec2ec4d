#pragma once
// What one pointer event carries. It is a value: the event system hands every handler a copy of
// its own, so a handler may keep it (a later hand-on, a delayed pass-through) and nothing the
// system or another handler does afterwards changes that copy. Object fields are weak handles
// and test null once their object is destroyed.
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Vector2.h"
#include "platform/core/Vector3.h"

namespace engine {

class GameObject;
class GraphicRaycaster;

struct RaycastResult {
    Ref<GameObject> gameObject;
    Ref<GraphicRaycaster> module;
    float distance = 0;      // along the camera's ray; 0 for an overlay
    int depth = 0;           // drawing order within its canvas (higher is in front)
    int sortingLayer = 0;    // value of the canvas's sorting layer
    int sortingOrder = 0;    // the canvas's effective sorting order
    Vector3 worldPosition;
    Vector2 screenPosition;
    bool isValid() const { return static_cast<bool>(gameObject); }
};

struct PointerEventData {
    enum class InputButton { Left, Right, Middle };

    int pointerId = 0;
    InputButton button = InputButton::Left;
    Vector2 position;
    Vector2 delta;
    Vector2 pressPosition;
    int clickCount = 0;
    double clickTime = 0;  // unscaled time of the last press
    bool eligibleForClick = false;
    bool dragging = false;
    bool useDragThreshold = true;
    bool used = false;

    Ref<GameObject> pointerEnter;     // the object the pointer is over
    Ref<GameObject> pointerPress;     // the object that took the press
    Ref<GameObject> rawPointerPress;  // the object hit at the press, handler or not
    Ref<GameObject> lastPress;
    Ref<GameObject> pointerDrag;      // the object that takes the drag
    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;
    std::vector<Ref<GameObject>> hovered;  // the objects that received an enter, innermost first

    void Use() { used = true; }
    bool IsPointerMoving() const { return delta.x != 0 || delta.y != 0; }
};

}  // namespace engine
