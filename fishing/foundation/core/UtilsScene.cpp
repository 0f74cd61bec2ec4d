// Operations on scene objects.
#include "fishing/foundation/core/Utils.h"
#include "fishing/foundation/ui/SortingNode.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/ui/LayerMask.h"
#include "platform/ui/Renderer.h"

namespace fishing {

namespace {
void ForSubtree(engine::Transform* t, const std::function<void(engine::GameObject*)>& fn) {
    fn(t->gameObject());
    for (size_t i = 0; i < t->childCount(); ++i) ForSubtree(t->GetChild(i), fn);
}
}  // namespace

bool Utils::IsDestroy(const engine::GameObject* go) { return go == nullptr || go->destroyed(); }

void Utils::SetLayer(engine::GameObject* root, const std::string& layerName) {
    if (IsDestroy(root)) return;
    const int layer = engine::LayerMask::NameToLayer(layerName);
    if (layer < 0) return;
    ForSubtree(root->transform(), [layer](engine::GameObject* go) { go->layer = layer; });
}

void Utils::ClearChildren(engine::GameObject* root, bool clearAll) {
    if (IsDestroy(root)) return;
    engine::Transform* t = root->transform();
    const size_t keep = clearAll ? 0 : 1;
    for (size_t i = t->childCount(); i > keep; --i) {
        engine::GameObject* child = t->GetChild(i - 1)->gameObject();
        if (child->name() == "HandleWatch") continue;
        engine::Destroy(child);
    }
}

void Utils::_AddSortingNode(engine::GameObject* root) {
    if (IsDestroy(root)) return;
    ForSubtree(root->transform(), [](engine::GameObject* go) {
        if (go->GetComponent<engine::Renderer>() && !go->GetComponent<SortingNode>()) go->AddComponent<SortingNode>();
    });
}

void Utils::Convert2UINode(engine::GameObject* go, bool setScale, bool setRoot, bool setChildren) {
    if (IsDestroy(go)) return;
    SetLayer(go, "UI");
    if (setScale) go->transform()->set_localScale({100, 100, 100});
    if (setRoot && !go->GetComponent<SortingNode>()) go->AddComponent<SortingNode>();
    if (setChildren) _AddSortingNode(go);
}

std::vector<int64_t> Utils::RollNumberValues(int64_t from, int64_t to, int times) {
    if (times <= 1) return {to};
    // The span in unsigned arithmetic: to - from may not fit a signed 64-bit number.
    const bool down = to < from;
    const uint64_t span = down ? static_cast<uint64_t>(from) - static_cast<uint64_t>(to)
                               : static_cast<uint64_t>(to) - static_cast<uint64_t>(from);
    const uint64_t step = span / static_cast<uint64_t>(times);
    std::vector<int64_t> values;
    values.reserve(static_cast<size_t>(times));
    for (int i = 1; i < times; ++i) {
        const uint64_t moved = step * static_cast<uint64_t>(i);
        values.push_back(static_cast<int64_t>(down ? static_cast<uint64_t>(from) - moved : static_cast<uint64_t>(from) + moved));
    }
    values.push_back(to);
    return values;
}

}  // namespace fishing
