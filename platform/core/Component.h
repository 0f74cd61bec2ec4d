#pragma once
// Components live on a GameObject, which owns them. Each component class registers the name the
// rest of the client (and its scripts) know it by with ENGINE_COMPONENT; that name is what
// GetTypeName() answers and what singletons name their objects after.
#include "platform/core/Object.h"

#define ENGINE_COMPONENT(Type, NameText)                           \
public:                                                            \
    static constexpr const char* kTypeName = NameText;             \
    const char* GetTypeName() const override { return kTypeName; } \
                                                                   \
private:

namespace engine {

class GameObject;
class MonoBehaviour;
class Transform;

class Component : public Object {
public:
    static constexpr const char* kTypeName = "Component";
    const char* GetTypeName() const override { return kTypeName; }

    GameObject* gameObject() const { return gameObject_; }
    Transform* transform() const;

    template <class T>
    T* GetComponent() const;

    // This component as a MonoBehaviour (null for other components), without a dynamic_cast.
    MonoBehaviour* asMonoBehaviour() const { return behaviour_; }

protected:
    Component() = default;

private:
    friend class GameObject;
    GameObject* gameObject_ = nullptr;
    MonoBehaviour* behaviour_ = nullptr;  // set when attached
};

// A component with an enabled switch.
class Behaviour : public Component {
public:
    bool enabled() const { return enabled_; }
    void set_enabled(bool on);
    bool isActiveAndEnabled() const;

protected:
    virtual void OnEnabledChanged() {}

private:
    bool enabled_ = true;
};

template <class T>
const char* TypeName() {
    return T::kTypeName;
}

}  // namespace engine
