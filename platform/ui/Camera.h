#pragma once
// A camera as an object: where it is (its Transform: it looks along +z with +y up), how it
// projects (orthographic or perspective), which layers it sees (cullingMask) and its depth among
// the cameras. It draws nothing yet; the UI uses it to convert between screen and world points.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Rect.h"
#include "platform/core/Vector2.h"
#include "platform/core/Vector3.h"

namespace engine {

struct Ray {
    Vector3 origin;
    Vector3 direction;  // unit length
    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

class Camera final : public Behaviour {
    ENGINE_COMPONENT(Camera, "Camera")
public:
    Camera();
    ~Camera() override;

    float depth = 0;
    int cullingMask = -1;  // every layer
    bool orthographic = false;
    float orthographicSize = 5;
    float fieldOfView = 60;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    Rect rect{0, 0, 1, 1};  // viewport, in fractions of the screen

    // The viewport in screen pixels.
    Rect pixelRect() const;
    float aspect() const;
    // Whether the camera sees objects of the layer.
    bool CullsLayer(int layer) const { return layer >= 0 && layer < 32 && (cullingMask >> layer) & 1; }

    // Screen pixels x, y and the depth z in world units in front of the camera.
    Vector3 WorldToScreenPoint(const Vector3& world) const;
    // The point at screen x, y and depth z.
    Vector3 ScreenToWorldPoint(const Vector3& screen) const;
    Ray ScreenPointToRay(const Vector2& screen) const;

    // Enabled cameras on active objects, in creation order.
    static std::vector<Camera*> allCameras();
    // The first of them tagged "MainCamera", or null.
    static Camera* main();
};

}  // namespace engine
