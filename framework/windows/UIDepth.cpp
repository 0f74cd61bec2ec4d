/*
 * Spreads one sorting order over a window's subtree. Writing Order is only a request: SetOrder
 * does the work, called from Start, from Update when Order and OldOrder differ, or directly by
 * other code. It sets the window's own canvas, then Apply recurses through the nodes and
 * ChildOrder computes each child's number from a remembered base. DirectSet and ChildObj hold for
 * one SetOrder, which clears them at its end.
 */
#include "framework/windows/UIDepth.h"

#include <typeinfo>
#include <utility>
#include <vector>

#include "framework/windows/MCanvasScaler.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/GraphicRaycaster.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/SortingGroup.h"
#include "platform/ui/SpriteMask.h"

namespace framework {

namespace {
// A sprite mask has three orders under a single instance id, so each slot has its own table of
// bases.
enum Slot { kOrder = 0, kMaskFront = 1, kMaskBack = 2 };

enum class Kind : uint8_t { Other, Renderer, Mask, Group, Canvas };

// What a component is to the depth walk, decided once per class: a window's tree is mostly
// transforms and graphics, and asking each of them three casts is most of the walk's cost.
Kind KindOf(const engine::Component* c) {
    static std::vector<std::pair<const std::type_info*, Kind>> known;
    const std::type_info* type = &typeid(*c);
    for (const auto& [t, k] : known)
        if (t == type) return k;
    Kind k = Kind::Other;
    // The mask test comes first: a mask that is also a Renderer would otherwise be classed as a
    // plain one and its front and back orders would stay unset.
    if (dynamic_cast<const engine::SpriteMask*>(c)) k = Kind::Mask;
    else if (dynamic_cast<const engine::Renderer*>(c)) k = Kind::Renderer;
    else if (dynamic_cast<const engine::SortingGroup*>(c)) k = Kind::Group;
    else if (dynamic_cast<const engine::Canvas*>(c)) k = Kind::Canvas;
    known.emplace_back(type, k);
    return k;
}
}  // namespace

void UIDepth::Awake() {
    canvas = GetComponent<engine::Canvas>();
    if (!canvas) {
        if (auto* c = gameObject()->AddComponent<engine::Canvas>()) {
            c->renderMode = engine::RenderMode::ScreenSpaceCamera;
            canvas = c;
        }
    }
    if (!GetComponent<engine::GraphicRaycaster>()) gameObject()->AddComponent<engine::GraphicRaycaster>();
    if (!GetComponent<MCanvasScaler>()) gameObject()->AddComponent<MCanvasScaler>();
}

void UIDepth::Start() { SetOrder(); }

void UIDepth::Update() {
    if (Order != OldOrder) SetOrder();
}

void UIDepth::OnDestroy() { Destroyed = true; }

void UIDepth::DirectSetOrder(int order) {
    DirectSet = true;
    Order = order;
}

// These values trigger nothing by themselves, since Update compares only Order; they take effect
// with the next SetOrder.
void UIDepth::setCustomValue(int distanceValue, int orderOffset) {
    distance = distanceValue;
    offOrder = orderOffset;
}

// With Order 2100 and offOrder 5, a child first seen at 203 gets 2100 + 3 + 5 = 2108. On the next
// application it still reads 2108, equal to written, so the base stays 203 and the result is the
// same. Had other code set it to 7 in between, the base would become 7 and the result 2112.
int UIDepth::ChildOrder(int64_t id, int current, int slot) {
    auto [it, first] = bases_[slot].try_emplace(id, Base{current, current, 0});
    Base& b = it->second;
    if (!first && current != b.written) b.base = current;  // changed by other code since
    // Counts a child once per application; SetOrder compares this count with the table size to
    // decide when to drop old entries.
    if (b.seen != epoch_) ++seen_[slot];
    b.seen = epoch_;
    b.written = DirectSet ? Order : Order + b.base % 100 + offOrder;
    return b.written;
}

void UIDepth::Apply(engine::GameObject& node) {
    for (const auto& c : node.components()) {
        engine::Component* comp = c.get();
        const Kind kind = KindOf(comp);
        if (kind == Kind::Other || comp->destroyed()) continue;
        switch (kind) {
            case Kind::Mask: {
                auto* m = static_cast<engine::SpriteMask*>(comp);
                const int64_t id = m->GetInstanceID();
                m->sortingOrder = ChildOrder(id, m->sortingOrder, kOrder);
                m->frontSortingOrder = ChildOrder(id, m->frontSortingOrder, kMaskFront);
                m->backSortingOrder = ChildOrder(id, m->backSortingOrder, kMaskBack);
                break;
            }
            case Kind::Renderer: {
                auto* r = static_cast<engine::Renderer*>(comp);
                r->sortingOrder = ChildOrder(r->GetInstanceID(), r->sortingOrder, kOrder);
                break;
            }
            case Kind::Group: {
                auto* g = static_cast<engine::SortingGroup*>(comp);
                g->sortingOrder = ChildOrder(g->GetInstanceID(), g->sortingOrder, kOrder);
                break;
            }
            case Kind::Canvas: {
                auto* cv = static_cast<engine::Canvas*>(comp);
                // The window's own canvas already holds Order itself and must not get an offset. A
                // canvas that does not override sorting follows its parent canvas, so it needs no
                // number.
                if (cv != canvas.get() && cv->overrideSorting)
                    cv->sortingOrder = ChildOrder(cv->GetInstanceID(), cv->sortingOrder, kOrder);
                break;
            }
            case Kind::Other:
                break;
        }
    }
    engine::Transform* t = node.transform();
    for (size_t i = 0, n = t->childCount(); i < n; ++i)
        if (engine::Transform* child = t->GetChild(i)) Apply(*child->gameObject());
}

void UIDepth::SetOrder() {
    engine::GameObject* target = ChildObj ? ChildObj.get() : gameObject();
    if (!canvas) canvas = GetComponent<engine::Canvas>();
    if (engine::Canvas* c = canvas.get()) {
        c->overrideSorting = true;
        c->sortingOrder = Order;
    }
    ++epoch_;
    seen_[0] = seen_[1] = seen_[2] = 0;
    Apply(*target);
    if (target == gameObject() && !keepPos) {
        engine::Vector3 p = transform()->localPosition();
        // Order 2100 with distance 50 gives 10000 - 6300 - 50 = 3650.
        p.z = DepthFor(Order, distance);
        transform()->set_localPosition(p);
    }
    // Children destroyed since are forgotten once they would make up most of the table.
    // (Only a walk of the whole object sees every child.)
    for (int i = 0; i < 3 && target == gameObject(); ++i)
        if (bases_[i].size() > 2 * seen_[i] + 64)
            std::erase_if(bases_[i], [this](const auto& e) { return e.second.seen != epoch_; });
    DirectSet = false;
    ChildObj.reset();
    // Equal Order and OldOrder mean "applied", both to Update and to the skip test in
    // UILayerManager::ApplyOrders.
    OldOrder = Order;
}

}  // namespace framework
