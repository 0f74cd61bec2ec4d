/*
 * Tests a world point against the outline by bringing it into the object's local space, taking off
 * the offset and counting edge crossings.
 */
#include "platform/ui/PolygonCollider2D.h"

#include <cmath>

#include "platform/core/Transform.h"

namespace engine {

bool PolygonCollider2D::Contains(const std::vector<Vector2>& poly, Vector2 p) {
    if (poly.size() < 3) return false;
    bool inside = false;
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        const Vector2 a = poly[i], b = poly[j];
        // On the edge: inside.
        const float cross = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
        // A zero cross product only puts p on the edge's endless line; the bounds keep it between
        // the ends.
        if (std::fabs(cross) < 1e-5f && p.x >= std::fmin(a.x, b.x) - 1e-5f && p.x <= std::fmax(a.x, b.x) + 1e-5f &&
            p.y >= std::fmin(a.y, b.y) - 1e-5f && p.y <= std::fmax(a.y, b.y) + 1e-5f)
            return true;
        // The differing sides rule out a horizontal edge, so the division never meets zero.
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
    }
    return inside;
}

bool PolygonCollider2D::OverlapPoint(const Vector3& world) const {
    const Vector3 local = transform()->InverseTransformPoint(world);
    return Contains(points, {local.x - offset.x, local.y - offset.y});
}

}  // namespace engine
