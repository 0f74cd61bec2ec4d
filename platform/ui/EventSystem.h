#pragma once
// Routes pointer input to handlers by hit test. Input is injected (by tests, by the runner's
// window) and handled at once, on the main thread:
//   - a press sends down to the first object from the hit upwards that handles it (or takes
//     the first click handler there), remembers the drag handler above the hit;
//   - moving sends exit and enter to the objects the pointer leaves and reaches (up to their
//     common ancestor), and, while pressed, begin drag once the pointer has moved dragThreshold
//     pixels from the press, then drag; a drag taken by another object than the press cancels
//     the click (the press gets its up at once);
//   - a release sends up to the pressed object, click when it is also the click handler over
//     the release point, and end drag when dragging.
// Every handler gets a copy of the pointer's data of its own (see PointerEventData).
//
// RaycastAll orders hits front first: overlay canvases before camera canvases; between
// different cameras the higher camera depth; then the higher sorting layer, the higher sorting
// order; between different canvases the nearer hit; then the later in the hierarchy.
#include <map>
#include <vector>

#include "platform/core/MonoBehaviour.h"
#include "platform/ui/PointerEventData.h"

namespace engine {

class EventSystem final : public MonoBehaviour {
    ENGINE_COMPONENT(EventSystem, "EventSystem")
public:
    int pixelDragThreshold = 10;
    ~EventSystem() override;

    // The enabled event system (the last one enabled), or null.
    static EventSystem* current();

    void RaycastAll(const PointerEventData& eventData, std::vector<RaycastResult>& results) const;
    // Hits under a screen point (a convenience over RaycastAll).
    std::vector<RaycastResult> RaycastAt(const Vector2& screen) const;

    void InjectPointerDown(const Vector2& screen, int pointerId = 0);
    void InjectPointerMove(const Vector2& screen, int pointerId = 0);
    void InjectPointerUp(const Vector2& screen, int pointerId = 0);
    // Press and release at one point.
    void InjectClick(const Vector2& screen, int pointerId = 0);
    // Press at from, steps moves along the line to to, release there.
    void InjectDrag(const Vector2& from, const Vector2& to, int steps = 4, int pointerId = 0);

    // The pointer's present state (a copy); a default one for an unknown pointer.
    PointerEventData pointer(int pointerId = 0) const;
    bool IsPointerOverGameObject(int pointerId = 0) const;

    void OnEnable() override;
    void OnDisable() override;

private:
    struct Pointer {
        PointerEventData data;
        bool pressed = false;
    };
    Pointer& PointerOf(int id);
    void Raycast(Pointer& p);
    void HandleEnterExit(Pointer& p, GameObject* newEnter);
    void ProcessDrag(Pointer& p);
    std::map<int, Pointer> pointers_;
};

}  // namespace engine
