/*
 * Does the matrix maths by converting to glm and back, except for the affine point and direction
 * transforms, which read the column-major array directly.
 */
#include "platform/core/Matrix4x4.h"

#include "platform/core/GlmInterop.h"

namespace engine {

using detail::FromGlm;
using detail::ToGlm;

Matrix4x4 Matrix4x4::TRS(const Vector3& position, const Quaternion& rotation, const Vector3& scale) {
    // Scaling the columns gives rotation * scale, so scale acts first; normalizing beforehand
    // keeps a non-unit quaternion from adding a scale of its own.
    glm::mat4 m = glm::mat4_cast(glm::normalize(ToGlm(rotation)));
    m[0] *= scale.x;
    m[1] *= scale.y;
    m[2] *= scale.z;
    m[3] = glm::vec4(ToGlm(position), 1.0f);
    return FromGlm(m);
}

Matrix4x4 Matrix4x4::inverse() const { return FromGlm(glm::inverse(ToGlm(*this))); }

Vector3 Matrix4x4::MultiplyPoint(const Vector3& p) const {
    glm::vec4 r = ToGlm(*this) * glm::vec4(ToGlm(p), 1.0f);
    // With w at 0 there is no finite point to divide down to, so x, y and z are returned as they
    // are.
    if (r.w != 0.0f && r.w != 1.0f) r /= r.w;
    return {r.x, r.y, r.z};
}

Vector3 Matrix4x4::MultiplyPoint3x4(const Vector3& p) const {
    return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
            m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
}

Vector3 Matrix4x4::MultiplyVector(const Vector3& v) const {
    return {m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z,
            m[2] * v.x + m[6] * v.y + m[10] * v.z};
}

Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b) { return FromGlm(ToGlm(a) * ToGlm(b)); }

}  // namespace engine
