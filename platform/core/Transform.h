#pragma once
// Position in the hierarchy. A Transform owns its child objects. Position data is kept minimal
// (local position and scale) until a subsystem needs more.
#include <memory>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"

namespace engine {

struct Vector3 {
    float x = 0, y = 0, z = 0;
    friend bool operator==(const Vector3&, const Vector3&) = default;
};

class Transform : public Component {
public:
    static constexpr const char* kTypeName = "Transform";
    const char* GetTypeName() const override { return kTypeName; }

    Transform* parent() const { return parent_; }
    // Moves this object under the new parent (null: to a root of its scene).
    void SetParent(Transform* parent);
    Transform* root();

    size_t childCount() const { return children_.size(); }
    Transform* GetChild(size_t index) const;
    // Child by name or relative path "a/b", including inactive ones; null when none.
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform* other) const;

    Vector3 localPosition;
    Vector3 localScale{1, 1, 1};

private:
    friend class GameObject;
    friend class Scene;
    friend struct EngineAccess;
    Transform* parent_ = nullptr;
    std::vector<std::unique_ptr<GameObject>> children_;
};

}  // namespace engine
