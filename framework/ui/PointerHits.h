#pragma once
// Every object under the pointer of an event, front first, as the current event system's hit
// testers see it; empty without an event system. Handles, so handlers run on the hits may
// destroy any of them.
#include <vector>

#include "platform/core/Object.h"

namespace engine {
class GameObject;
struct PointerEventData;
}  // namespace engine

namespace framework {

std::vector<engine::Ref<engine::GameObject>> ObjectsUnderPointer(const engine::PointerEventData& eventData);

}  // namespace framework
