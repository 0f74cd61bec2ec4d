/*
 * Gives battle tests a known screen, canvas and camera, so that view positions come out the same
 * in each run. The geometry is kept in static state, which is why MakeScreen ends by initialising
 * it again.
 */
#pragma once
// A battle screen of 1920 x 1080 pixels, a 1136 x 640 canvas "main_canvas" and an orthographic
// main camera of size 3.2, with the table geometry initialised from it.
#include "fishing/battle/geometry/Position.h"
#include "fishing/foundation/core/Game.h"
#include "platform/core/GameObject.h"
#include "platform/testing/EngineTest.h"
#include "platform/ui/Camera.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"

namespace fishing::testing {

class BattleFixture : public engine::testing::EngineTest {
protected:
    // The seat is set before the geometry is initialised, and TearDown puts it back to 0 because
    // it is static and would outlast the test.
    void SetUp() override {
        EngineTest::SetUp();
        Game::seatId = 1;
        MakeScreen(1920, 1080, 3.2f);
    }
    void TearDown() override {
        Game::seatId = 0;
        EngineTest::TearDown();
    }
    // Can be called again to change the resolution or camera size: canvas and camera are created
    // once and reused. Position::Init must come last, after the new values are in place.
    void MakeScreen(int width, int height, float orthographicSize) {
        engine::Screen::SetResolution(width, height);
        if (!canvas_) {
            canvas_ = engine::GameObject::Create("main_canvas");
            auto* rect = canvas_->AddComponent<engine::RectTransform>();
            rect->set_sizeDelta({1136, 640});
            auto* cam = engine::GameObject::Create("Main Camera");
            cam->tag = "MainCamera";
            camera_ = cam->AddComponent<engine::Camera>();
            camera_->orthographic = true;
        }
        camera_->orthographicSize = orthographicSize;
        Position::Init();
    }

    engine::GameObject* canvas_ = nullptr;
    engine::Camera* camera_ = nullptr;
};

}  // namespace fishing::testing
