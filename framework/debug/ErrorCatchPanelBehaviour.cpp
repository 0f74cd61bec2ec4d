/*
 * Shows a captured error in a scrollable full-screen panel. ErrorCatch calls ReportToPanel on
 * whichever thread failed; that only writes the locked Shared text and flag, and OnGUI picks them
 * up on its next pass. FixedUpdate turns touches into closing or scrolling, using the rectangles
 * from Resize and the view height from OnGUI. The scroll position and button flags belong to the
 * component and are used without the lock.
 */
#include "framework/debug/ErrorCatchPanelBehaviour.h"

#include <mutex>

#include "framework/debug/DebugConsole.h"
#include "framework/debug/ErrorCatch.h"
#include "framework/logging/CompositeFormat.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/render/GUI.h"
#include "platform/ui/Input.h"
#include "platform/ui/Screen.h"

namespace framework {

using engine::GUI;

namespace {
// Static rather than per component, so an error can be stored whether or not a panel object exists
// yet.
struct Shared {
    std::mutex mu;
    std::string errorInfo;
    bool showConsole = false;
};
Shared& shared() {
    // Never freed, so a thread that reports during exit still finds a valid mutex. The hook
    // empties the contents and leaves the object in place.
    static Shared* s = [] {
        auto* p = new Shared;
        engine::Engine::AddResetHook([p] {
            std::lock_guard lock(p->mu);
            p->errorInfo.clear();
            p->showConsole = false;
        });
        return p;
    }();
    return *s;
}
// Edges count as inside. Both arguments must be measured from the top of the screen.
bool Inside(const engine::Rect& r, engine::Vector2 p) { return p.x >= r.x && p.x <= r.xMax() && p.y >= r.y && p.y <= r.yMax(); }
}  // namespace

void ErrorCatchPanelBehaviour::Init(bool outputConsole) {
    if (!outputConsole) return;
    ErrorCatch::RegisterExceptionHandler();
    ErrorCatch::set_cbFunReportException(&ErrorCatchPanelBehaviour::ReportToPanel);
    // Avoids a second panel when Init is called again.
    if (!engine::FindObjectOfType<ErrorCatchPanelBehaviour>(true)) {
        engine::GameObject* go = engine::GameObject::Create("ErrorCatchPanel");
        go->AddComponent<ErrorCatchPanelBehaviour>();
        engine::DontDestroyOnLoad(go);
    }
}

void ErrorCatchPanelBehaviour::Close() {
    ErrorCatch::UnregisterExceptionHandler();
    ErrorCatch::set_cbFunReportException(nullptr);
    std::lock_guard lock(shared().mu);
    shared().showConsole = false;
}

void ErrorCatchPanelBehaviour::ReportToPanel(const std::string& name, const std::string& message, const std::string& stackTrace) {
    std::lock_guard lock(shared().mu);
    // The stored text doubles as the latch. The format adds spaces and a line break of its own, so
    // it is non-empty even if all three parts are empty.
    if (!shared().errorInfo.empty()) return;  // the first error stays until the panel closes
    shared().errorInfo =
        FormatComposite("{0}  {1} \n{2}", {engine::Value(name), engine::Value(message), engine::Value(stackTrace)});
    shared().showConsole = true;
}

std::string ErrorCatchPanelBehaviour::errorInfo() {
    std::lock_guard lock(shared().mu);
    return shared().errorInfo;
}

bool ErrorCatchPanelBehaviour::showConsole() {
    std::lock_guard lock(shared().mu);
    return shared().showConsole;
}

void ErrorCatchPanelBehaviour::Awake() {
    // Done here so the button rectangles are valid before the first touch is tested.
    Resize(engine::Screen::width(), engine::Screen::height());
    fontSize = 16;
}

void ErrorCatchPanelBehaviour::OnEnable() {
    // Zero means no pass is registered, which prevents adding a second one. The lambda captures
    // this, so OnDisable has to remove the pass before the component goes away.
    if (guiPass_ == 0) guiPass_ = GUI::AddPass([this] { OnGUI(); });
}

void ErrorCatchPanelBehaviour::OnDisable() {
    if (guiPass_ != 0) GUI::RemovePass(guiPass_);
    guiPass_ = 0;
}

// Divisions are done in integers before the conversion to float. At 1920 x 1080 the display is
// 1664 x 945 at (128, 36) and ends at y 981, just above the buttons, which start at y 990 and are
// 46.8 high.
void ErrorCatchPanelBehaviour::Resize(int W, int H) {
    screenW = W;
    screenH = H;
    const float w = float(W), h = float(H), bh = float(H / 30) * 1.3f;
    area = {0, 0, w, h};
    display = {float(W / 15), float(H / 30), float(W - (2 * W) / 15), float(H - H / 8)};
    closeButton = {float(W - W / 5 - W / 10), float(H - H / 12), float(W / 10), bh};
    upButton = {0.3f * w, float(H - H / 12), float(W / 10), bh};
    downButton = {0.5f * w, float(H - H / 12), float(W / 10), bh};
}

void ErrorCatchPanelBehaviour::OnGUI() {
    std::string info;
    {
        // The text is copied so that drawing happens without the lock and does not hold up a
        // reporting thread.
        std::lock_guard lock(shared().mu);
        if (!shared().showConsole) return;
        info = shared().errorInfo;
    }
    const int W = engine::Screen::width(), H = engine::Screen::height();
    if (W != screenW || H != screenH) Resize(W, H);
    GUI::fontSize = 20;
    GUI::textColor = {255 / 256.0f, 255 / 256.0f, 1, 1};
    GUI::Box(area, "ErrorCatch");
    GUI::Box(display);
    // FixedUpdate takes its lower scroll limit from this height.
    view = {display.x, display.y, display.width, 18.0f * float(DebugConsole::lineHeight())};
    scrollPos = GUI::BeginScrollView(display, scrollPos, view);
    GUI::Label(view, info);
    GUI::EndScrollView();
    GUI::Box(closeButton, "关闭");
    GUI::Box(upButton, "上");
    GUI::Box(downButton, "下");
}

void ErrorCatchPanelBehaviour::FixedUpdate() {
    if (engine::Input::touchCount() > 0) {
        const engine::TouchInfo t = engine::Input::GetTouch(0);
        // Touch positions count from the bottom of the screen, rectangles from the top. At height
        // 1080 a touch at y 70 becomes 1010, which is in the button row.
        touchPos = {t.position.x, float(engine::Screen::height()) - t.position.y};
        if (t.phase == engine::TouchPhase::Ended) {
            if (Inside(closeButton, touchPos)) {
                std::lock_guard lock(shared().mu);
                shared().showConsole = false;
                // Emptying the text is what lets ReportToPanel accept the next error.
                shared().errorInfo.clear();
            }
            if (Inside(upButton, touchPos)) isUp = false;
            if (Inside(downButton, touchPos)) isDown = false;
        } else if (t.phase == engine::TouchPhase::Began) {
            // Starting one direction cancels the other. The flags last between steps, so a held
            // finger keeps scrolling without new touch phases.
            if (Inside(upButton, touchPos)) isUp = true, isDown = false;
            if (Inside(downButton, touchPos)) isDown = true, isUp = false;
        }
    }
    // Half a screen height per second: with a step of 0.02 s and a height of 1080 this is 10.8
    // pixels.
    const float step = engine::Time::fixedDeltaTime() * float(engine::Screen::height()) * 0.5f;
    if (isUp) {
        scrollPos.y -= step;
        if (scrollPos.y < 0) scrollPos = {0, 0};
    }
    if (isDown) {
        const float end = view.height - display.height + float(DebugConsole::lineHeight());
        if (scrollPos.y < end) scrollPos.y += step;
        // A step can overshoot the limit, so the position is pulled back to it.
        if (scrollPos.y > end) scrollPos = {0, end};
    }
}

}  // namespace framework
