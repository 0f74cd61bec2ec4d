/*
 * Turns one capture request into a call on the shared ScreenTool and its result into a sprite.
 * StratScreenShot stores the request in the members, Capture chooses the method by shotType, and
 * Callback receives the texture, shows uiCanvas again and calls the requester. Types 2 and 3 run
 * as coroutines and answer later, while type 4 answers before StratScreenShot returns.
 */
#include "framework/ui/ScreenShotComponet.h"

#include <filesystem>

#include "framework/logging/MJDebug.h"
#include "framework/ui/ScreenTool.h"
#include "framework/windows/MCanvasScaler.h"
#include "platform/core/Application.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Camera.h"

namespace framework {

std::string ScreenShotComponet::path() { return engine::Application::persistentDataPath() + "/ScreenShot"; }
std::string ScreenShotComponet::GetFilePath() { return path() + "/ScreenShot.png"; }

void ScreenShotComponet::Awake() {
    if (engine::GameObject* cam = engine::GameObject::Find("UICamera1")) renderCamera = cam->GetComponent<engine::Camera>();
    if (!renderCamera) MJDebug::Log(name() + " renderCamera为空");
}

void ScreenShotComponet::Start() {
    // The error_code overload reports a failure without throwing; a folder that already exists is
    // not an error.
    std::error_code ec;
    std::filesystem::create_directories(path(), ec);
    if (ec) MJDebug::LogError("ScreenShotComponet: cannot create " + path() + ": " + ec.message());
}

void ScreenShotComponet::StratScreenShot(engine::Rect r, engine::Vector3 pos, UIScreenShotCall call) {
    // The world position becomes a screen point here. Without a camera, position keeps its earlier
    // value.
    if (engine::Camera* cam = renderCamera.get()) position = cam->WorldToScreenPoint(pos);
    rect = r;
    shotcall = std::move(call);
    isStart = true;
    Capture();
    char b[200];
    std::snprintf(b, sizeof b, "-------------------StratScreenShot position = (%.2f, %.2f, %.2f) rect =(x:%.2f, y:%.2f, width:%.2f, height:%.2f)",
                  position.x, position.y, position.z, rect.x, rect.y, rect.width, rect.height);
    MJDebug::Log(b);
}

void ScreenShotComponet::Capture() {
    if (!isStart) return;
    // The scaler is looked up on this object and handed to the tool, whose area calculation takes
    // the reference resolution from it.
    if (!canvasScaler) {
        canvasScaler = GetComponent<MCanvasScaler>();
        ScreenTool::Instance()->canvasScaler = canvasScaler;
    }
    // The capture may finish after this component is destroyed. The lambda therefore tests its own
    // handle before using this, and the result is dropped if the object is gone.
    auto done = [this, self = engine::Ref<ScreenShotComponet>(this)](engine::Texture2D* tex, engine::Rect rec) {
        if (self) Callback(tex, rec);
    };
    ScreenTool* tool = ScreenTool::Instance();
    switch (shotType) {
        case 4:
            MJDebug::Log("相机截图");
            tool->CameraCapture(renderCamera.get(), rect, GetFilePath(), done);
            break;
        case 3:
            MJDebug::Log("普通截图");
            // Hidden before the coroutine starts, because the picture is drawn at the end of the
            // frame and would otherwise include this canvas.
            if (auto* c = uiCanvas.get()) c->SetActive(false);
            isStart = false;
            StartCoroutine(tool->ScreenCapture(rect, position, GetFilePath(), done));
            break;
        case 2:
            MJDebug::Log("自带截图2");
            if (auto* c = uiCanvas.get()) c->SetActive(false);
            StartCoroutine(tool->ScreenShotTex(GetFilePath(), done));
            break;
        default:
            // No capture of that kind: the request ends here instead of staying open.
            MJDebug::LogWarning("ScreenShotComponet: unknown shotType " + std::to_string(shotType));
            isStart = false;
            break;
    }
}

void ScreenShotComponet::Callback(engine::Texture2D* tex, engine::Rect rec) {
    char b[160];
    std::snprintf(b, sizeof b, "-------------------Callback position rect =(x:%.2f, y:%.2f, width:%.2f, height:%.2f)", rect.x, rect.y,
                  rect.width, rect.height);
    MJDebug::Log(b);
    isStart = false;
    if (auto* c = uiCanvas.get()) c->SetActive(true);
    if (shotcall && tex) {
        // The texture holds just the captured area, so the sprite's rectangle starts at 0, 0
        // whatever the origin of rec. Assigning sprite_ destroys the previous sprite, so a pointer
        // handed out earlier is valid only until the next successful capture that has a callback.
        // The texture itself stays owned by ScreenTool.
        sprite_ = std::make_unique<engine::Sprite>("ScreenShot", engine::Ref<engine::Texture2D>(tex),
                                                   engine::Rect{0, 0, rec.width, rec.height}, engine::Vector2{0, 0});
        shotcall(sprite_.get());
    }
}

}  // namespace framework
