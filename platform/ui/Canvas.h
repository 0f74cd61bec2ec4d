#pragma once
// The root of a UI tree, or a nested canvas inside one. A root canvas in a screen-space mode
// sizes its RectTransform to the screen (divided by its scale factor) and places it: as screen
// pixels for ScreenSpaceOverlay, or on the plane planeDistance in front of worldCamera for
// ScreenSpaceCamera (overlay placement when the camera is missing). A WorldSpace canvas keeps
// the rect it is given.
//
// Sorting: a root canvas, or a nested one with overrideSorting, sorts by its own sorting layer
// and order; any other nested canvas draws with the canvas above it (effectiveSortingOrder).
// Layout is applied when the canvas is enabled, every LateUpdate, and on demand with
// ForceUpdateCanvases (the event system calls it before hit testing).
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/MonoBehaviour.h"
#include "platform/ui/Camera.h"
#include "platform/ui/RectTransform.h"

namespace engine {

class Camera;

enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };

class Canvas final : public MonoBehaviour {
    ENGINE_COMPONENT(Canvas, "Canvas")
public:
    using RequiredTransform = RectTransform;
    ~Canvas() override;

    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    float planeDistance = 100;
    bool overrideSorting = false;
    int sortingOrder = 0;
    int sortingLayerID = 0;
    std::string sortingLayerName() const;
    void set_sortingLayerName(std::string_view name);

    Camera* worldCamera() const { return worldCamera_.get(); }
    void set_worldCamera(Camera* c) { worldCamera_ = c; }

    // Set by a CanvasScaler; only a root canvas uses it. Values <= 0 are ignored.
    float scaleFactor() const { return scaleFactor_; }
    void set_scaleFactor(float f);

    bool isRootCanvas() const;
    Canvas* rootCanvas();
    // The canvas whose sorting this one draws with (itself when root or overriding).
    const Canvas* sortingCanvas() const;
    int effectiveSortingOrder() const { return sortingCanvas()->sortingOrder; }
    int effectiveSortingLayerID() const { return sortingCanvas()->sortingLayerID; }
    // The camera that sees this canvas for pointer input: null for an overlay.
    Camera* eventCamera() const;

    RectTransform* rectTransform() const { return static_cast<RectTransform*>(transform()); }

    // Applies the root layout now (nothing for nested and world-space canvases).
    void UpdateLayout();
    static void ForceUpdateCanvases();
    // Enabled canvases on active objects, in the order they were enabled.
    static std::vector<Canvas*> activeCanvases();

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

    // The nearest enabled canvas on the object or above it (active objects only), or null.
    static Canvas* Of(const GameObject* go);

private:
    Ref<Camera> worldCamera_;
    float scaleFactor_ = 1;
};

}  // namespace engine
