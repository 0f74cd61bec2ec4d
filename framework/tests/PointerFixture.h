#pragma once
// A 1920 x 1080 screen with an event system and one root canvas seen through a perspective
// camera (or as an overlay), with its raycaster; boxes are images placed in canvas units from
// the canvas's centre. Objects created later are drawn, and hit, in front.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/MonoBehaviour.h"
#include "platform/testing/EngineTest.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventHandlers.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/GraphicRaycaster.h"
#include "platform/ui/Image.h"
#include "platform/ui/PointerEventData.h"
#include "platform/ui/Screen.h"

namespace framework::testing {

// Every click it gets, as "<object>", with a copy of the data.
class ClickRecorder : public engine::MonoBehaviour, public engine::IPointerClickHandler {
    ENGINE_COMPONENT(ClickRecorder, "ClickRecorder")
public:
    void OnPointerClick(engine::PointerEventData& e) override {
        Log().push_back(gameObject()->name());
        got.push_back(e);
    }
    std::vector<engine::PointerEventData> got;
    static std::vector<std::string>& Log() {
        static std::vector<std::string> log;
        return log;
    }
};

class PointerFixture : public engine::testing::EngineTest {
protected:
    static constexpr float kWidth = 1920, kHeight = 1080;

    void SetUp() override {
        EngineTest::SetUp();
        ClickRecorder::Log().clear();
        engine::Screen::SetResolution(int(kWidth), int(kHeight));
        events_ = engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
        MakeCanvas(true);
    }

    void MakeCanvas(bool withCamera) {
        if (canvasObj_) engine::DestroyImmediate(canvasObj_);
        if (camera_) engine::DestroyImmediate(camera_->gameObject());
        camera_ = nullptr;
        if (withCamera) {
            engine::GameObject* camObj = engine::GameObject::Create("UICamera1");
            camObj->transform()->set_position({5, 7, -10});
            camera_ = camObj->AddComponent<engine::Camera>();
        }
        canvasObj_ = engine::CreateUIObject("UICanvas1");
        canvas_ = canvasObj_->AddComponent<engine::Canvas>();
        canvas_->renderMode = withCamera ? engine::RenderMode::ScreenSpaceCamera : engine::RenderMode::ScreenSpaceOverlay;
        canvas_->set_worldCamera(camera_);
        canvasObj_->AddComponent<engine::GraphicRaycaster>();
        canvas_->UpdateLayout();
    }

    // An image of the size whose centre sits at (x, y) canvas units from the canvas's centre.
    engine::GameObject* Box(const std::string& name, float x, float y, float w = 100, float h = 100,
                            engine::Transform* parent = nullptr) {
        engine::GameObject* go = engine::CreateUIObject(name, parent ? parent : canvas_->transform());
        auto* rt = go->GetComponent<engine::RectTransform>();
        rt->set_sizeDelta({w, h});
        rt->set_anchoredPosition({x, y});
        go->AddComponent<engine::Image>();
        return go;
    }
    engine::GameObject* FullScreen(const std::string& name) { return Box(name, 0, 0, kWidth, kHeight); }

    // The screen pixel of a canvas point (the canvas's centre is the screen's).
    static engine::Vector2 Screen(float x, float y) { return {kWidth / 2 + x, kHeight / 2 + y}; }

    engine::EventSystem* events_ = nullptr;
    engine::Camera* camera_ = nullptr;
    engine::GameObject* canvasObj_ = nullptr;
    engine::Canvas* canvas_ = nullptr;
};

}  // namespace framework::testing
