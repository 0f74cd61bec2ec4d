#pragma once
// A window's share picture: asks ScreenTool for a capture by shotType (2 the whole screen, 3 an
// area of the UI, 4 the UI camera's picture), hides uiCanvas meanwhile, and hands the result
// back as a sprite with its pivot at the lower-left corner. The picture is always
// <persistent>/ScreenShot/ScreenShot.png.
#include <functional>
#include <memory>
#include <string>

#include "platform/assets/Sprite.h"
#include "platform/core/MonoBehaviour.h"
#include "platform/core/Rect.h"
#include "platform/core/Vector3.h"

namespace engine {
class Camera;
class Texture2D;
}  // namespace engine

namespace framework {

class MCanvasScaler;

// The spelling of ScreenShotComponet is part of the type name templates and scripts use; keep it.
class ScreenShotComponet : public engine::MonoBehaviour {
    ENGINE_COMPONENT(ScreenShotComponet, "ScreenShotComponet")
public:
    using UIScreenShotCall = std::function<void(engine::Sprite*)>;

    MCanvasScaler* canvasScaler = nullptr;
    engine::Ref<engine::Camera> renderCamera;
    engine::Ref<engine::GameObject> uiCanvas;
    UIScreenShotCall shotcall;
    engine::Rect rect;
    engine::Vector3 position;
    int shotType = 2;
    bool isStart = false;

    static std::string path();
    static std::string GetFilePath();

    void StratScreenShot(engine::Rect rect, engine::Vector3 position, UIScreenShotCall call = nullptr);
    void Callback(engine::Texture2D* tex, engine::Rect rec);
    engine::Sprite* lastSprite() const { return sprite_.get(); }

    void Awake() override;
    void Start() override;

private:
    void Capture();
    std::unique_ptr<engine::Sprite> sprite_;
};

}  // namespace framework
