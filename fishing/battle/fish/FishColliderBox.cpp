/*
 * Answers hit tests for a box from half-sizes and squared distances that Calculate works out once,
 * so a change of size or world scale counts only after Calculate runs again. Position and rotation
 * are read at each test. Until a transform is cached, both tests report no hit.
 */
#include "fishing/battle/fish/FishColliderBox.h"

#include <algorithm>

#include "platform/core/Quaternion.h"

namespace fishing {

void FishColliderBox::Calculate() {
    if (!cachedTrans) cachedTrans = transform();
    const engine::Vector3 s = cachedTrans->lossyScale();
    sx = s.x * size.x / 2;
    sy = s.y * size.y / 2;
    sz = s.z * size.z / 2;
    // A box 4 by 2 with no depth at scale 1 gives sx 2, sy 1, sqrDistMax 5 and sqrDistMin 1.
    sqrDistMax = sx * sx + sy * sy + sz * sz;
    sqrDistMaxXY = sx * sx + sy * sy;
    float inner = std::min(std::abs(sx), std::abs(sy));
    if (sz > 0) inner = std::min(inner, sz);
    sqrDistMin = inner * inner;
}

bool FishColliderBox::CheckCollision(const engine::Vector3& ptWorld) const {
    if (!cachedTrans) return false;
    const engine::Vector3 c = cachedTrans->position();
    const float dx = ptWorld.x - c.x, dy = ptWorld.y - c.y;
    const float q = dx * dx + dy * dy;
    if (q > sqrDistMax) return false;
    if (q < sqrDistMin) return true;
    // Undoing the rotation turns the offset into the box's own axes, where plain comparisons with
    // the half-sizes are enough.
    const engine::Vector3 l = engine::Quaternion::Inverse(cachedTrans->rotation()) * engine::Vector3{dx, dy, 0};
    return -sx < l.x && l.x < sx && -sy < l.y && l.y < sy && (sz <= 0 || (-sz < l.z && l.z < sz));
}

bool FishColliderBox::CheckCollision(engine::Vector2 ptA, engine::Vector2 ptB, float width) const {
    if (!cachedTrans) return false;
    const float lx = ptB.x - ptA.x, ly = ptB.y - ptA.y;
    const float len = std::sqrt(lx * lx + ly * ly);
    if (!(len > 0)) return false;  // no direction: nothing was crossed
    const float nx = lx / len, ny = ly / len;
    const engine::Vector3 c = cachedTrans->position();
    const float ax = c.x - ptA.x, ay = c.y - ptA.y;
    const float p = ax * nx + ay * ny;
    // Squared distance to A less the squared projection is the squared offset from the line.
    if (ax * ax + ay * ay - p * p >= width * width + sqrDistMaxXY) return false;
    const float pb = (c.x - ptB.x) * nx + (c.y - ptB.y) * ny;
    // The signs differ when the step passes level with the centre. A centre level with A counts
    // and one level with B does not.
    return (p >= 0) != (pb >= 0);
}

}  // namespace fishing
