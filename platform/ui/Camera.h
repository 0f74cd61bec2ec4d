#pragma once
// A camera as an object: where it is (its Transform: it looks along +z with +y up), how it
// projects (orthographic or perspective), which layers it sees (cullingMask) and its depth among
// the cameras. The UI uses it to convert between screen and world points; Render draws what it
// sees (the canvases it renders and the sprites of its layers, in their sorting order) into its
// target with the software rasterizer (platform/render), then runs its image effects.
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/Color.h"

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

class RenderTexture;

enum class CameraClearFlags { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };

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
    CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1};

    // Where Render draws; null: Render draws into a screen-sized target of its own (output()).
    RenderTexture* targetTexture() const;
    void set_targetTexture(RenderTexture* t);
    // Draws the camera's view now, into the target (or the given one), running the hooks.
    void Render();
    void RenderInto(RenderTexture& target);
    // The last picture Render drew without a target texture (null before the first).
    RenderTexture* output() const { return output_.get(); }

    // Called before the camera draws, and image effects run after it, in the order added: each
    // reads the picture so far and writes the next (through a temporary target).
    using BeforeRender = std::function<void(Camera&)>;
    using ImageEffect = std::function<void(const RenderTexture& src, RenderTexture& dst)>;
    int AddBeforeRender(BeforeRender fn);
    int AddImageEffect(ImageEffect fn);
    void RemoveHook(int id);
    const std::vector<std::pair<int, BeforeRender>>& beforeRender() const { return beforeRender_; }
    const std::vector<std::pair<int, ImageEffect>>& imageEffects() const { return effects_; }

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

private:
    Ref<RenderTexture> target_;
    std::unique_ptr<RenderTexture> output_;
    std::vector<std::pair<int, BeforeRender>> beforeRender_;
    std::vector<std::pair<int, ImageEffect>> effects_;
    int nextHook_ = 1;
};

}  // namespace engine
