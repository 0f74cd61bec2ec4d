#pragma once
// A node of the scene graph. It owns its components (the Transform first) and, through its
// Transform, its children; a scene owns its root objects. Create objects with
// GameObject::Create; they land in the active scene as roots.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/Component.h"

namespace engine {

class MonoBehaviour;
class Scene;
class Transform;

namespace detail {
class ChildList;
}

class GameObject final : public Object {
public:
    static constexpr const char* kTypeName = "GameObject";
    const char* GetTypeName() const override { return kTypeName; }

    // New root object in the active scene.
    static GameObject* Create(std::string name = "New Game Object");
    // New object under a parent (or a root when parent is null).
    static GameObject* Create(std::string name, Transform* parent);

    // Active object by name, or by path "a/b/c" from a root; null when none.
    static GameObject* Find(std::string_view nameOrPath);

    ~GameObject() override;
    // Memory of game objects is recycled by the engine (see BlockCache).
    static void* operator new(size_t size);
    static void operator delete(void* p, size_t size);

    Transform* transform() const { return transform_; }
    Scene* scene() const;

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    void SetActive(bool active);

    int layer = 0;
    std::string tag = "Untagged";
    bool CompareTag(std::string_view t) const { return tag == t; }

    // Adding a kind of Transform (a RectTransform) replaces the object's Transform: the new one
    // takes over the local position, rotation, scale, the parent and the children, and the old
    // one is destroyed (handles to it test null). Do it before anything keeps the transform.
    // Returns the object's transform when it already is a T. A component class that declares
    // `using RequiredTransform = X;` gets that transform first. (Null, with an error logged, if
    // the children are being walked at that moment.)
    template <class T, class... A>
    T* AddComponent(A&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        if constexpr (std::is_base_of_v<Transform, T>) {
            if (auto* same = dynamic_cast<T*>(transform_)) return same;
            auto t = std::make_unique<T>(std::forward<A>(args)...);
            T* raw = t.get();
            return ReplaceTransform(std::move(t)) ? raw : nullptr;
        } else {
            if constexpr (requires { typename T::RequiredTransform; }) {
                if (!dynamic_cast<typename T::RequiredTransform*>(transform_) &&
                    !AddComponent<typename T::RequiredTransform>())
                    return nullptr;
            }
            return AddPlainComponent<T>(std::forward<A>(args)...);
        }
    }

    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !t->destroyed()) return t;
        return nullptr;
    }

    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !t->destroyed()) out.push_back(t);
        return out;
    }

    // This object's component or the first one found depth-first below it.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    // Every component of type T on this object and below it, depth first (this object first).
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren(out, includeInactive);
        return out;
    }
    // The first component of type T on this object or an ancestor (active ones, unless
    // includeInactive).
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const;

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

private:
    template <class T, class... A>
    T* AddPlainComponent(A&&... args) {
        auto c = std::make_unique<T>(std::forward<A>(args)...);
        T* raw = c.get();
        if constexpr (std::is_base_of_v<MonoBehaviour, T>)
            Attach(std::move(c), raw, T::template FrameCallbacksOf<T>());
        else
            Attach(std::move(c), nullptr, 0);
        return raw;
    }
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const;
    bool ReplaceTransform(std::unique_ptr<Transform> t);

    friend class Transform;
    friend class Scene;
    friend class detail::ChildList;
    friend struct EngineAccess;
    explicit GameObject(std::string name);
    // behaviour: c as a MonoBehaviour (null for other components); frameCallbacks: what its
    // class declares (MonoBehaviour::FrameCallbacksOf).
    void Attach(std::unique_ptr<Component> c, MonoBehaviour* behaviour, uint8_t frameCallbacks);
    void RefreshActivationTree();

    std::vector<std::unique_ptr<Component>> components_;
    Transform* transform_ = nullptr;
    Scene* scene_ = nullptr;
    size_t slot_ = 0;  // in the parent's children or the scene's roots (ChildList)
    bool activeSelf_ = true;
};

}  // namespace engine

#include "platform/core/Transform.h"

namespace engine {

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    const auto& children = transform_->children_;
    for (size_t i = 0; i < children.slotCount(); ++i)
        if (GameObject* c = children.slot(i))
            if (auto* t = c->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
void GameObject::CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (destroyed() || (!includeInactive && !activeSelf_)) return;
    for (auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get()); t && !t->destroyed()) out.push_back(t);
    const auto& children = transform_->children_;
    for (size_t i = 0; i < children.slotCount(); ++i)
        if (GameObject* c = children.slot(i)) c->CollectInChildren(out, includeInactive);
}

template <class T>
T* GameObject::GetComponentInParent(bool includeInactive) const {
    for (const Transform* t = transform_; t; t = t->parent())
        if (includeInactive || t->gameObject()->activeInHierarchy())
            if (auto* c = t->gameObject()->GetComponent<T>()) return c;
    return nullptr;
}

template <class T>
T* Component::GetComponent() const {
    return gameObject_ ? gameObject_->GetComponent<T>() : nullptr;
}

}  // namespace engine
