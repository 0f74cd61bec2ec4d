/*
 * Holds the render layer names and the sorting layer names in one shared state that an engine
 * reset puts back to its defaults. In both tables the index is the layer's number, so a lookup is
 * a linear search by name. Render layers fill 32 fixed slots, whereas sorting layers are only ever
 * appended.
 */
#include "platform/ui/LayerMask.h"

#include <array>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace engine {
namespace {

struct LayerState {
    std::array<std::string, 32> names{"Default", "TransparentFX", "Ignore Raycast", "", "Water", "UI"};
    std::vector<std::string> sorting{"Default"};  // index = id = drawing order
};

LayerState& State() {
    static LayerState s;
    // A static initializer runs once, so the hook is registered once however often State is
    // called.
    static const bool hooked = [] {
        Engine::AddResetHook([] { State() = LayerState{}; });
        return true;
    }();
    (void)hooked;
    return s;
}

constexpr int kFirstUserLayer = 8;

}  // namespace

int LayerMask::NameToLayer(std::string_view name) {
    // Unnamed slots hold an empty string, so without this test an empty name would match the first
    // free slot, 3.
    if (name.empty()) return -1;
    auto& n = State().names;
    for (int i = 0; i < 32; ++i)
        if (n[i] == name) return i;
    return -1;
}

std::string LayerMask::LayerToName(int layer) { return layer >= 0 && layer < 32 ? State().names[layer] : std::string(); }

bool LayerMask::SetLayerName(int layer, std::string name) {
    if (layer < kFirstUserLayer || layer >= 32) return false;
    const int other = NameToLayer(name);
    // Giving a layer the name it already has passes. So does an empty name, which looks up as -1
    // and leaves the slot free for AddLayer.
    if (other >= 0 && other != layer) return false;
    State().names[layer] = std::move(name);
    return true;
}

int LayerMask::AddLayer(std::string name) {
    if (int known = NameToLayer(name); known >= 0) return known;
    if (name.empty()) return -1;
    auto& n = State().names;
    for (int i = kFirstUserLayer; i < 32; ++i)
        if (n[i].empty()) {
            n[i] = std::move(name);
            return i;
        }
    return -1;
}

// Sets one bit per known name: "Default" and "UI" give 1 + 32 = 33.
int LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    int mask = 0;
    for (auto n : names)
        if (int l = NameToLayer(n); l >= 0) mask |= 1 << l;
    return mask;
}

void SetLayerRecursively(GameObject* go, int layer) {
    if (!go) return;
    for (Transform* t : go->GetComponentsInChildren<Transform>(true)) t->gameObject()->layer = layer;
}

int SortingLayer::NameToID(std::string_view name) {
    auto& s = State().sorting;
    for (size_t i = 0; i < s.size(); ++i)
        if (s[i] == name) return int(i);
    return 0;
}

std::string SortingLayer::IDToName(int id) {
    auto& s = State().sorting;
    return id >= 0 && size_t(id) < s.size() ? s[id] : std::string();
}

// An id is also its drawing position, because layers are only appended; an unknown id sorts as
// "Default".
int SortingLayer::GetLayerValueFromID(int id) { return id >= 0 && size_t(id) < State().sorting.size() ? id : 0; }

int SortingLayer::Add(std::string name) {
    auto& s = State().sorting;
    for (size_t i = 0; i < s.size(); ++i)
        if (s[i] == name) return int(i);
    // Appending leaves the ids already handed out unchanged. The first layer added gets id 1.
    s.push_back(std::move(name));
    return int(s.size() - 1);
}

}  // namespace engine
