#pragma once
// A 4x4 matrix for affine transforms, stored column by column (m[col * 4 + row]); points are
// column vectors, so A * B applies B first.
#include "platform/core/Quaternion.h"
#include "platform/core/Vector3.h"

namespace engine {

struct Matrix4x4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    static Matrix4x4 identity() { return {}; }
    // Translation * rotation * scale.
    static Matrix4x4 TRS(const Vector3& position, const Quaternion& rotation, const Vector3& scale);

    float operator()(int row, int col) const { return m[col * 4 + row]; }
    float& operator()(int row, int col) { return m[col * 4 + row]; }

    Matrix4x4 inverse() const;
    // Point with the translation (and the projective divide when the last row is not 0 0 0 1).
    Vector3 MultiplyPoint(const Vector3& p) const;
    // Point with the translation, for affine matrices (no divide).
    Vector3 MultiplyPoint3x4(const Vector3& p) const;
    // Direction: the upper 3x3 only.
    Vector3 MultiplyVector(const Vector3& v) const;
    Vector3 GetPosition() const { return {m[12], m[13], m[14]}; }

    friend Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b);
    friend bool operator==(const Matrix4x4&, const Matrix4x4&) = default;
};

}  // namespace engine
