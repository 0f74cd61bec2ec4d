#pragma once
// Applies a sorting order to a window (or a backdrop): its own canvas, every renderer, sprite
// mask, sorting group and nested sorting canvas below it (inactive ones included), and moves
// the object in depth so that higher orders sit nearer the camera. Main thread only.
//
// A child keeps its place inside the window: its new order is Order + (its base order
// remainder 100, toward zero) + offOrder. The base order is the child's order as first seen
// here; re-applying an order (every open of that window type, RefreshUIDepth) therefore gives
// the same result instead of adding offOrder again. A child whose order was changed by other
// code since it was last written here takes that new order as its base.
//
// The order applies at Start and in any frame in which Order differs from OldOrder, so an
// order written directly (DirectSetOrder, the backdrops) takes effect in the next frame.
#include <cstddef>
#include <cstdint>
#include <unordered_map>

#include "platform/core/MonoBehaviour.h"
#include "platform/core/Object.h"

namespace engine {
class Canvas;
class GameObject;
}  // namespace engine

namespace framework {

class UIDepth : public engine::MonoBehaviour {
    ENGINE_COMPONENT(UIDepth, "UIDepth")
public:
    int Order = 0;
    int OldOrder = 0;
    // Apply Order as it stands to every child, without the child offsets (once).
    bool DirectSet = false;
    // Whose descendants receive the order; none means this object (once).
    engine::Ref<engine::GameObject> ChildObj;
    engine::Ref<engine::Canvas> canvas;
    bool Destroyed = false;
    int distance = 0;
    int offOrder = 0;
    // Leaves the object's depth alone.
    bool keepPos = false;

    void SetOrder();
    void DirectSetOrder(int order);
    void setCustomValue(int distanceValue, int orderOffset);

    // The depth a window of that order and distance sits at.
    static float DepthFor(int order, int distance) { return 10000.0f - 3.0f * float(order) - float(distance); }

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    struct Base {
        int base;       // the order the offsets are taken from
        int written;    // the order written last
        uint32_t seen;  // the application that met the child last
    };
    void Apply(engine::GameObject& node);
    int ChildOrder(int64_t id, int current, int slot);
    uint32_t epoch_ = 0;
    size_t seen_[3] = {0, 0, 0};
    // Per child component (by instance id) and order slot (0 order, 1 mask front, 2 mask back).
    std::unordered_map<int64_t, Base> bases_[3];
};

}  // namespace framework
