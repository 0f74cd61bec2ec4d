/*
 * Tests points and bullet steps against a circle whose world radius Calculate caches; a later
 * change of radius or scale needs another Calculate. Without a cached transform nothing is hit.
 */
#include "fishing/battle/fish/FishColliderCircle.h"

#include <cmath>

#include "fishing/foundation/core/Utils.h"

namespace fishing {

void FishColliderCircle::Calculate() {
    if (!cachedTrans) cachedTrans = transform();
    _radius = radius * cachedTrans->lossyScale().x;
    sqrRadius = _radius * _radius;
}

bool FishColliderCircle::CheckCollision(const engine::Vector3& ptWorld) const {
    if (!cachedTrans) return false;
    const engine::Vector3 c = cachedTrans->position();
    const float dx = ptWorld.x - c.x, dy = ptWorld.y - c.y;
    return dx * dx + dy * dy <= sqrRadius;
}

bool FishColliderCircle::CheckCollision(engine::Vector2 ptA, engine::Vector2 ptB, float /*width*/) const {
    if (!cachedTrans) return false;
    const float lx = ptB.x - ptA.x, ly = ptB.y - ptA.y;
    const float len = std::sqrt(lx * lx + ly * ly);
    // Written as a negated comparison so that a NaN length is turned away along with zero, before
    // the division.
    if (!(len > 0)) return false;
    const float nx = lx / len, ny = ly / len;
    const engine::Vector3 c = cachedTrans->position();
    const float r = _radius;
    engine::Vector2 hit;
    // The diameter lies at right angles to the step. For centre (0,0), radius 2 and travel along
    // +x, it runs from (0,-2) to (0,2).
    return Utils::GetIntersectPoint(ptA, ptB, {c.x + ny * r, c.y - nx * r}, {c.x - ny * r, c.y + nx * r}, hit);
}

}  // namespace fishing
