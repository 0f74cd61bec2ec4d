/*
 * Runs a one-button scene through a real SDL window, from queued mouse events to the button's
 * listener. The scene is built and ticked once, drawn into a render texture and presented; then
 * SDL events are pushed and PumpEvents carries them into the UI. The engine's state is global, so
 * the test resets it before building and again at the end. Without SDL2, or when no window can be
 * opened, the test skips instead of failing.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "apps/client/DesktopWindow.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/SceneDrawer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/GraphicRaycaster.h"
#include "platform/ui/Image.h"
#include "platform/ui/Screen.h"

#if CLIENT_HAS_SDL2
#include <SDL.h>
#endif

namespace {

#if CLIENT_HAS_SDL2
// Motion and button events keep their coordinates in different members of the SDL_Event union, so
// the type decides which one is filled. SDL copies the event into its queue, so the local may go
// out of scope.
void PushMouse(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
    } else {
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
    }
    SDL_PushEvent(&e);
}
#endif

// Under a virtual X server (xvfb-run): the window shows the screen and a click in it reaches
// the button drawn there; closing it ends the pumping.
TEST(DesktopWindowTest, AClickInTheWindowReachesTheButtonUnderIt) {
#if !CLIENT_HAS_SDL2
    GTEST_SKIP() << "built without SDL2";
#else
    engine::Engine::Reset();
    engine::Screen::SetResolution(400, 300);
    std::string error;
    auto window = client::DesktopWindow::Open("test", 400, 300, &error);
    if (!window) GTEST_SKIP() << "no display: " << error;
    engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
    auto* canvas = engine::CreateUIObject("Canvas");
    canvas->AddComponent<engine::Canvas>();
    canvas->AddComponent<engine::GraphicRaycaster>();
    auto* ok = engine::CreateUIObject("Ok", canvas->transform());
    ok->GetComponent<engine::RectTransform>()->set_sizeDelta({120, 60});  // the centre of the screen
    ok->AddComponent<engine::Image>();
    int clicks = 0;
    ok->AddComponent<engine::Button>()->onClick.AddListener([&] { ++clicks; });
    engine::Engine::Tick(1.0f / 60);

    engine::RenderTexture screen(400, 300);
    engine::SceneDrawer::DrawScreen(screen);
    window->Present(screen);
    // On the 400x300 screen the centred 120x60 button spans x 140 to 260 and y 120 to 180, so
    // (200, 150) hits it and (20, 20) misses. Press and release are both queued before one
    // PumpEvents call, and the click must have been counted when it returns.
    PushMouse(SDL_MOUSEBUTTONDOWN, 200, 150);
    PushMouse(SDL_MOUSEBUTTONUP, 200, 150);
    EXPECT_TRUE(window->PumpEvents());
    EXPECT_EQ(clicks, 1);
    PushMouse(SDL_MOUSEBUTTONDOWN, 20, 20);  // beside the button
    PushMouse(SDL_MOUSEBUTTONUP, 20, 20);
    window->PumpEvents();
    EXPECT_EQ(clicks, 1);

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_FALSE(window->PumpEvents());
    window.reset();
    engine::Engine::Reset();
#endif
}

}  // namespace
