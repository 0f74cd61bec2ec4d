#pragma once
// Targeted execution of a pointer notification on an object: every component of the object that
// implements the handler interface (and is enabled, on an active object) is called, in component
// order. Handlers are gathered before the first call, so one may destroy objects; a handler whose
// component died meanwhile is skipped. An exception from a handler is logged and the others
// still run.
//
//   bool handled = ExecuteEvents::Execute(target, data, ExecuteEvents::pointerClickHandler);
#include <exception>
#include <string>
#include <vector>

#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/ui/EventHandlers.h"
#include "platform/ui/PointerEventData.h"

namespace engine::ExecuteEvents {

template <class H>
using EventFunction = void (H::*)(PointerEventData&);

inline constexpr EventFunction<IPointerDownHandler> pointerDownHandler = &IPointerDownHandler::OnPointerDown;
inline constexpr EventFunction<IPointerUpHandler> pointerUpHandler = &IPointerUpHandler::OnPointerUp;
inline constexpr EventFunction<IPointerClickHandler> pointerClickHandler = &IPointerClickHandler::OnPointerClick;
inline constexpr EventFunction<IPointerEnterHandler> pointerEnterHandler = &IPointerEnterHandler::OnPointerEnter;
inline constexpr EventFunction<IPointerExitHandler> pointerExitHandler = &IPointerExitHandler::OnPointerExit;
inline constexpr EventFunction<IBeginDragHandler> beginDragHandler = &IBeginDragHandler::OnBeginDrag;
inline constexpr EventFunction<IDragHandler> dragHandler = &IDragHandler::OnDrag;
inline constexpr EventFunction<IEndDragHandler> endDragHandler = &IEndDragHandler::OnEndDrag;

namespace detail {
inline bool Eligible(const Component* c) {
    if (c->destroyed()) return false;
    if (auto* b = dynamic_cast<const Behaviour*>(c)) return b->isActiveAndEnabled();
    return c->gameObject() && c->gameObject()->activeInHierarchy();
}
}  // namespace detail

// Whether the object has an eligible handler of that kind.
template <class H>
bool CanHandle(const GameObject* go) {
    if (!go || go->destroyed() || !go->activeInHierarchy()) return false;
    for (auto& c : go->components())
        if (dynamic_cast<H*>(c.get()) && detail::Eligible(c.get())) return true;
    return false;
}

// Runs the notification on the object's own handlers; true when at least one ran.
template <class H>
bool Execute(GameObject* target, PointerEventData& data, EventFunction<H> fn) {
    if (!target || target->destroyed() || !target->activeInHierarchy()) return false;
    std::vector<Ref<Component>> handlers;
    for (auto& c : target->components())
        if (dynamic_cast<H*>(c.get()) && detail::Eligible(c.get())) handlers.emplace_back(c.get());
    bool ran = false;
    for (auto& h : handlers) {
        Component* c = h.get();
        if (!c || !detail::Eligible(c)) continue;
        ran = true;
        try {
            (dynamic_cast<H*>(c)->*fn)(data);
        } catch (const std::exception& e) {
            Debug::LogError(std::string(c->GetTypeName()) + ": pointer handler failed: " + e.what());
        }
    }
    return ran;
}

// The object itself or its first ancestor with an eligible handler of that kind, or null.
template <class H>
GameObject* GetEventHandler(GameObject* go) {
    for (Transform* t = go ? go->transform() : nullptr; t; t = t->parent())
        if (CanHandle<H>(t->gameObject())) return t->gameObject();
    return nullptr;
}

// Runs the notification on the first object from root upwards that handles it; that object, or
// null when none did.
template <class H>
GameObject* ExecuteHierarchy(GameObject* root, PointerEventData& data, EventFunction<H> fn) {
    GameObject* handler = GetEventHandler<H>(root);
    return handler && Execute<H>(handler, data, fn) ? handler : nullptr;
}

}  // namespace engine::ExecuteEvents
