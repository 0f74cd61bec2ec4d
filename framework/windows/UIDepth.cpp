#include "framework/windows/UIDepth.h"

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
enum Slot { kOrder = 0, kMaskFront = 1, kMaskBack = 2 };
}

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

void UIDepth::setCustomValue(int distanceValue, int orderOffset) {
    distance = distanceValue;
    offOrder = orderOffset;
}

int UIDepth::ChildOrder(int64_t id, int current, int slot) {
    auto [it, first] = bases_[slot].try_emplace(id, Base{current, current, 0});
    Base& b = it->second;
    if (!first && current != b.written) b.base = current;  // changed by other code since
    if (b.seen != epoch_) ++seen_[slot];
    b.seen = epoch_;
    b.written = DirectSet ? Order : Order + b.base % 100 + offOrder;
    return b.written;
}

void UIDepth::Apply(engine::GameObject& node) {
    for (const auto& c : node.components()) {
        engine::Component* comp = c.get();
        if (comp->destroyed()) continue;
        if (auto* r = dynamic_cast<engine::Renderer*>(comp)) {
            const int64_t id = r->GetInstanceID();
            r->sortingOrder = ChildOrder(id, r->sortingOrder, kOrder);
            if (auto* m = dynamic_cast<engine::SpriteMask*>(r)) {
                m->frontSortingOrder = ChildOrder(id, m->frontSortingOrder, kMaskFront);
                m->backSortingOrder = ChildOrder(id, m->backSortingOrder, kMaskBack);
            }
        } else if (auto* g = dynamic_cast<engine::SortingGroup*>(comp)) {
            g->sortingOrder = ChildOrder(g->GetInstanceID(), g->sortingOrder, kOrder);
        } else if (auto* cv = dynamic_cast<engine::Canvas*>(comp)) {
            if (cv != canvas.get() && cv->overrideSorting)
                cv->sortingOrder = ChildOrder(cv->GetInstanceID(), cv->sortingOrder, kOrder);
        }
    }
    engine::Transform* t = node.transform();
    for (size_t i = 0; i < t->childCount(); ++i)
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
    OldOrder = Order;
}

}  // namespace framework
