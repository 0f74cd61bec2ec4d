#pragma once
// A rotation, kept as a unit quaternion (x, y, z, w). Angles are in degrees. Euler angles
// (x, y, z) describe the rotation made of a turn about z, then about x, then about y, which is
// the order the content's angles are authored in: a pure z angle is the roll of a 2D sprite and
// stays the roll whatever the other two are. eulerAngles answers each angle in [0, 360).
#include "platform/core/Vector3.h"

namespace engine {

struct Quaternion {
    float x = 0, y = 0, z = 0, w = 1;

    constexpr Quaternion() = default;
    constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    static constexpr Quaternion identity() { return {}; }
    static Quaternion Euler(float xDegrees, float yDegrees, float zDegrees);
    static Quaternion Euler(const Vector3& degrees) { return Euler(degrees.x, degrees.y, degrees.z); }
    static Quaternion AngleAxis(float degrees, const Vector3& axis);
    // The rotation that turns +z onto forward with +y as close to up as it can be. Identity for
    // a zero forward; when forward is parallel to up, another up is chosen.
    static Quaternion LookRotation(const Vector3& forward, const Vector3& up = Vector3::up());
    static Quaternion Inverse(const Quaternion& q);
    // Angle in degrees between two rotations (0 when they turn every vector the same way).
    static float Angle(const Quaternion& a, const Quaternion& b);

    Vector3 eulerAngles() const;
    Quaternion normalized() const;

    friend Quaternion operator*(const Quaternion& a, const Quaternion& b);  // b first, then a
    friend Vector3 operator*(const Quaternion& q, const Vector3& v);
    friend bool operator==(const Quaternion&, const Quaternion&) = default;
};

}  // namespace engine
