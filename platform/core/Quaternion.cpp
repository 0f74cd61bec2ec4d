#include "platform/core/Quaternion.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GlmInterop.h"

namespace engine {

using detail::FromGlm;
using detail::ToGlm;

namespace {

float Wrap360(float degrees) {
    float d = std::fmod(degrees, 360.0f);
    if (d < 0) d += 360.0f;
    // fmod of a value just below 0 can round up to 360 itself.
    return d >= 360.0f ? 0.0f : d;
}

}  // namespace

Quaternion Quaternion::Euler(float xDegrees, float yDegrees, float zDegrees) {
    glm::quat qx = glm::angleAxis(glm::radians(xDegrees), glm::vec3(1, 0, 0));
    glm::quat qy = glm::angleAxis(glm::radians(yDegrees), glm::vec3(0, 1, 0));
    glm::quat qz = glm::angleAxis(glm::radians(zDegrees), glm::vec3(0, 0, 1));
    return FromGlm(qy * qx * qz);
}

Quaternion Quaternion::AngleAxis(float degrees, const Vector3& axis) {
    Vector3 n = axis.normalized();
    if (n == Vector3()) return identity();
    return FromGlm(glm::angleAxis(glm::radians(degrees), ToGlm(n)));
}

Quaternion Quaternion::LookRotation(const Vector3& forward, const Vector3& up) {
    Vector3 f = forward.normalized();
    if (f == Vector3()) return identity();
    Vector3 u = up.normalized();
    if (u == Vector3() || Vector3::Cross(u, f).sqrMagnitude() < 1e-10f) {
        // Forward along up: any up at right angles to forward will do; keep it stable.
        u = std::fabs(f.y) < 0.9f ? Vector3::up() : Vector3::forward();
        if (std::fabs(Vector3::Dot(u, f)) > 0.9f) u = Vector3::right();
    }
    Vector3 r = Vector3::Cross(u, f).normalized();
    Vector3 realUp = Vector3::Cross(f, r);
    glm::mat3 basis(ToGlm(r), ToGlm(realUp), ToGlm(f));  // columns
    return FromGlm(glm::normalize(glm::quat_cast(basis)));
}

Quaternion Quaternion::Inverse(const Quaternion& q) { return FromGlm(glm::inverse(ToGlm(q))); }

float Quaternion::Angle(const Quaternion& a, const Quaternion& b) {
    float d = std::fabs(glm::dot(ToGlm(a.normalized()), ToGlm(b.normalized())));
    return glm::degrees(2.0f * std::acos(std::min(d, 1.0f)));
}

Quaternion Quaternion::normalized() const {
    glm::quat g = ToGlm(*this);
    float len = glm::length(g);
    return len > 0 ? FromGlm(g / len) : identity();
}

Vector3 Quaternion::eulerAngles() const {
    // R = Ry(y) * Rx(x) * Rz(z); glm matrices are indexed [column][row].
    glm::mat3 r = glm::mat3_cast(glm::normalize(ToGlm(*this)));
    float sx = std::clamp(-r[2][1], -1.0f, 1.0f);
    float ex = std::asin(sx);
    float ey, ez;
    if (std::fabs(sx) < 0.99999f) {
        ey = std::atan2(r[2][0], r[2][2]);
        ez = std::atan2(r[0][1], r[1][1]);
    } else {
        // Straight up or down: y and z turn about the same axis; keep it all in y.
        ey = std::atan2(-r[0][2], r[0][0]);
        ez = 0;
    }
    return {Wrap360(glm::degrees(ex)), Wrap360(glm::degrees(ey)), Wrap360(glm::degrees(ez))};
}

Quaternion operator*(const Quaternion& a, const Quaternion& b) { return FromGlm(ToGlm(a) * ToGlm(b)); }

Vector3 operator*(const Quaternion& q, const Vector3& v) { return FromGlm(ToGlm(q) * ToGlm(v)); }

}  // namespace engine
