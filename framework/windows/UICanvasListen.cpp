/*
 * Tears down a canvas that has stayed empty, together with its camera and its record. Start finds
 * the camera and the key text by name, and LateUpdate runs the countdown, which begins afresh
 * after a child was present.
 */
#include "framework/windows/UICanvasListen.h"

#include <charconv>

#include "framework/windows/UIManager.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"

namespace framework {

namespace {
constexpr std::string_view kCanvasPrefix = "UICanvas";
}

void UICanvasListen::Start() {
    _uiCanvas = engine::GameObject::Find("UIRoot");
    const std::string& name = gameObject()->name();
    _canvasIndex = name.starts_with(kCanvasPrefix) ? name.substr(kCanvasPrefix.size()) : std::string();
    if (engine::GameObject* root = _uiCanvas.get())
        if (engine::Transform* cam = root->transform()->Find("UICamera" + _canvasIndex)) _uiCamera = cam->gameObject();
}

void UICanvasListen::LateUpdate() {
    if (gameObject()->destroyScheduled()) return;
    if (transform()->childCount() > 0) {
        counting_ = false;
        _countdownTime = 0;
        return;
    }
    const double now = engine::Time::time();
    // A separate flag marks a running countdown, because 0 is also a valid start time.
    if (!counting_) {
        counting_ = true;
        _countdownTime = float(now);
        return;
    }
    if (now - _countdownTime <= kEmptySeconds) return;
    if (engine::GameObject* cam = _uiCamera.get()) cam->SetActive(false);
    engine::Destroy(gameObject());
    int key = 0;
    const char* first = _canvasIndex.data();
    const char* last = first + _canvasIndex.size();
    // The whole text must be a number: "12" drops record 12, while "1a" or an empty text drops
    // none.
    if (auto [end, ec] = std::from_chars(first, last, key); ec == std::errc() && end == last)
        UIManager::RemoveUICameraDataByKey(key);
}

}  // namespace framework
