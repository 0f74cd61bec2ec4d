#pragma once
// A 2D outline on an object, in its local space (offset added), answering whether a world
// point lies inside (even-odd rule; points on an edge count as inside).
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Vector2.h"
#include "platform/core/Vector3.h"

namespace engine {

class PolygonCollider2D final : public Behaviour {
    ENGINE_COMPONENT(PolygonCollider2D, "PolygonCollider2D")
public:
    std::vector<Vector2> points;
    Vector2 offset;
    bool OverlapPoint(const Vector3& world) const;
    static bool Contains(const std::vector<Vector2>& poly, Vector2 p);
};

}  // namespace engine
