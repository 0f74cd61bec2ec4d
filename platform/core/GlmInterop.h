#pragma once
// Internal to platform/core: conversions between the engine's value types and glm, for the .cpp
// files that do the maths. Headers seen by the rest of the client never include glm.
#include <cstring>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "platform/core/Matrix4x4.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Vector3.h"

namespace engine::detail {

inline glm::vec3 ToGlm(const Vector3& v) { return {v.x, v.y, v.z}; }
inline Vector3 FromGlm(const glm::vec3& v) { return {v.x, v.y, v.z}; }
inline glm::quat ToGlm(const Quaternion& q) { return glm::quat(q.w, q.x, q.y, q.z); }
inline Quaternion FromGlm(const glm::quat& q) { return {q.x, q.y, q.z, q.w}; }
inline glm::mat4 ToGlm(const Matrix4x4& m) { return glm::make_mat4(m.m); }
inline Matrix4x4 FromGlm(const glm::mat4& g) {
    Matrix4x4 m;
    std::memcpy(m.m, glm::value_ptr(g), sizeof m.m);
    return m;
}

}  // namespace engine::detail
