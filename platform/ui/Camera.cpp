#include "platform/ui/Camera.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/render/RenderTexture.h"
#include "platform/ui/Screen.h"

namespace engine {
namespace {

std::vector<Camera*>& Registry() {
    static std::vector<Camera*> cameras;
    return cameras;
}

constexpr float kDegToRad = 3.14159265358979f / 180.0f;

}  // namespace

Camera::Camera() { Registry().push_back(this); }
Camera::~Camera() { std::erase(Registry(), this); }

Rect Camera::pixelRect() const {
    const float w = float(Screen::width()), h = float(Screen::height());
    return {rect.x * w, rect.y * h, rect.width * w, rect.height * h};
}

float Camera::aspect() const {
    Rect r = pixelRect();
    return r.height > 0 && r.width > 0 ? r.width / r.height : 1.0f;
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
    const Rect px = pixelRect();
    const Vector3 local = transform()->InverseTransformPoint(world);
    float halfH = orthographic ? orthographicSize : local.z * std::tan(fieldOfView * 0.5f * kDegToRad);
    float halfW = halfH * aspect();
    if (halfH == 0 || halfW == 0) return {px.x + px.width * 0.5f, px.y + px.height * 0.5f, local.z};
    return {px.x + (local.x / halfW + 1) * 0.5f * px.width, px.y + (local.y / halfH + 1) * 0.5f * px.height, local.z};
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const {
    const Rect px = pixelRect();
    const float nx = px.width > 0 ? (screen.x - px.x) / px.width * 2 - 1 : 0;
    const float ny = px.height > 0 ? (screen.y - px.y) / px.height * 2 - 1 : 0;
    float halfH = orthographic ? orthographicSize : screen.z * std::tan(fieldOfView * 0.5f * kDegToRad);
    return transform()->TransformPoint({nx * halfH * aspect(), ny * halfH, screen.z});
}

Ray Camera::ScreenPointToRay(const Vector2& screen) const {
    const Rect px = pixelRect();
    const float nx = px.width > 0 ? (screen.x - px.x) / px.width * 2 - 1 : 0;
    const float ny = px.height > 0 ? (screen.y - px.y) / px.height * 2 - 1 : 0;
    const Transform* t = transform();
    if (orthographic) {
        Vector3 origin = t->TransformPoint({nx * orthographicSize * aspect(), ny * orthographicSize, nearClipPlane});
        return {origin, t->TransformDirection(Vector3::forward()).normalized()};
    }
    const float tanHalf = std::tan(fieldOfView * 0.5f * kDegToRad);
    Vector3 dir(nx * tanHalf * aspect(), ny * tanHalf, 1);
    Vector3 origin = t->TransformPoint(dir * nearClipPlane);
    return {origin, t->TransformDirection(dir.normalized()).normalized()};
}

std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> out;
    for (Camera* c : Registry())
        if (!c->destroyed() && c->isActiveAndEnabled()) out.push_back(c);
    return out;
}

Camera* Camera::main() {
    for (Camera* c : allCameras())
        if (c->gameObject()->CompareTag("MainCamera")) return c;
    return nullptr;
}

}  // namespace engine
