/*
 * Builds a UI root with its camera, starts the window manager and requests the windows by name.
 * Each window reports back through a callback that raises arrived_, and the caller runs frames
 * until that equals the number of names. StackLines() then reads the manager's stacks for
 * printing. Close() drops the listener and releases the windows.
 */
#include "apps/client/HallWindowStep.h"

#include <cstdio>

#include "apps/client/RunOptions.h"
#include "framework/events/Notification.h"
#include "framework/windows/UIBase.h"
#include "framework/windows/UIBgManager.h"
#include "framework/windows/UIDepth.h"
#include "framework/windows/UIManager.h"
#include "framework/windows/UIStackManager.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Camera.h"
#include "services/assets/MJAsset.h"

namespace client {

using framework::UIManager;
using framework::UIType;

namespace {

const char* TypeName(UIType t) {
    switch (t) {
        case UIType::SceneBg: return "SceneBg";
        case UIType::ItemUI: return "ItemUI";
        case UIType::NormalUI: return "NormalUI";
        case UIType::MiddleUI: return "MiddleUI";
        case UIType::PopUpUI: return "PopUpUI";
        case UIType::GuideUI: return "GuideUI";
        case UIType::LoadingUI: return "LoadingUI";
        case UIType::Click: return "Click";
    }
    // Reached only by a value outside the cases; with no default label, compilers can warn when a
    // new type lacks a case.
    return "?";
}

// Only its address matters: it is the key under which the listener is registered and later
// removed.
int owner;

}  // namespace

// Arrived() compares against the size of this list, so a name added here is both opened and waited
// for.
const std::vector<std::string>& HallWindowStep::WindowNames() {
    static const std::vector<std::string> names{"HallPanel", "NoticePanel"};
    return names;
}

HallWindowStep::~HallWindowStep() {
    try {
        Close();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "client: releasing the hall windows failed: %s\n", e.what());
    }
}

void HallWindowStep::Open() {
    auto* root = engine::GameObject::Create("UIRoot");
    auto* camera = engine::GameObject::Create("UICamera1");
    camera->transform()->SetParent(root->transform(), false);
    // The UI camera is orthographic, as the hall's is: the windows stand at different depths
    // (their sorting distances) and must still show at their canvas size.
    auto* cam = camera->AddComponent<engine::Camera>();
    cam->orthographic = true;
    cam->orthographicSize = 5.4f;
    // Anything beyond the far plane is not drawn, so this has to exceed the depth of the farthest
    // window.
    cam->farClipPlane = 5000;
    services::MJAsset::InitAsset();
    UIManager::Instance()->Init();
    UIManager::RegisterUIPath();
    // Registered before the first window is requested, so that the state changes of opening are
    // printed too. The arguments are the shown flag and then the window; an event with fewer than
    // two is skipped.
    framework::Notification::Listen("EVENT_WINDOW_STATE_CHANGE", framework::Callback::Anonymous([](const engine::Args& a) {
                                        if (a.size() < 2) return;
                                        auto* ui = a[1].As<framework::UIBase>();
                                        Step("event EVENT_WINDOW_STATE_CHANGE: " + (ui ? ui->UIName() : std::string("?")) +
                                             (a[0].AsBool() ? " shown" : " closed"));
                                    }),
                                    &owner);
    // Set before the requests, so that Close() still releases the windows if one of them throws.
    opened_ = true;
    for (const auto& name : WindowNames()) {
        Step("opening the window " + name + " through UIManager.OpenUIAsyn (template " + UIManager::GetUIPath(name) + ")");
        // The callback uses this, so the step has to stay alive while a request is pending.
        UIManager::OpenUIAsyn(name, [this](framework::UIBase* ui) {
            ++arrived_;
            Step("window " + ui->UIName() + " arrived: " + ui->UniqueId() + ", sorting order " +
                 std::to_string(ui->GetDepthOrder()));
        });
    }
}

// Two PopUpUI windows A and B with orders 10 and 20 give "PopUpUI: A (10), B (20)". A type whose
// references are all empty gives no line.
std::vector<std::string> HallWindowStep::StackLines() const {
    std::vector<std::string> lines;
    for (const auto& [type, stack] : framework::UIStackManager::GetStackMap()) {
        std::string line;
        for (const auto& ref : stack) {
            framework::UIBase* ui = ref.get();
            if (!ui) continue;
            line += (line.empty() ? "" : ", ") + ui->UIName() + " (" + std::to_string(ui->GetDepthOrder()) + ")";
        }
        if (!line.empty()) lines.push_back(std::string(TypeName(type)) + ": " + line);
    }
    // Each pointer is tested before use, and the backdrop is listed only while its object is
    // active.
    if (auto bg = UIManager::BgManager; bg && bg->_uiAlphaBG && bg->_uiAlphaBG->activeSelf() && bg->_uidepthAlphaBG)
        lines.push_back("backdrop AlphaBG (" + std::to_string(bg->_uidepthAlphaBG->Order) + ")");
    return lines;
}

void HallWindowStep::Close() {
    // Makes a second call harmless, such as the destructor's after an explicit Close().
    if (!opened_) return;
    // With the listener gone first, the release below prints no state-change lines.
    framework::Notification::RemoveAll(&owner);
    if (UIManager* m = UIManager::GetInstance()) m->ReleaseAllMJUIs();
    Step("windows released");
    opened_ = false;
}

}  // namespace client
