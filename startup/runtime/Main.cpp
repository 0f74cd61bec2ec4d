/*
 * Sets up configuration, logging and device settings in Awake, then starts the loading manager
 * from OnEnable. Update pumps notifications and timers before it looks at input, so handlers run
 * in that order within a frame. HandleInput depends on LoadingManager's isAbInitOk for the touch
 * panel and on MjConfigs flags for the back key.
 */
#include "startup/runtime/Main.h"

#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "framework/events/Notification.h"
#include "framework/logging/MJDebug.h"
#include "framework/timers/Timer.h"
#include "framework/windows/UIBase.h"
#include "framework/windows/UIManager.h"
#include "platform/core/Application.h"
#include "platform/core/DeviceSettings.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/ui/Screen.h"
#include "services/analytics/GaManager.h"
#include "services/config/Configs.h"
#include "services/config/MjConfigs.h"
#include "services/native/NativeWrapper.h"
#include "services/native/SDKManager.h"
#include "startup/runtime/LoadingManager.h"

namespace startup {

// The integer ratio sorts screens into three groups. 750x1334 gives 0 and scales by width, so the
// result is 1334. 1920x1080 gives 1 and keeps 1920. 2400x1080 gives 2 and scales by 1080/750 =
// 1.44, about 1667. A size of zero or less skips the division and returns the width, at least 0.
float Main::ProcessLen(int w, int h) {
    if (w <= 0 || h <= 0) return static_cast<float>(w > 0 ? w : 0);
    const int r = w / h;
    float s = 1.0f;
    if (r < 1) s = static_cast<float>(w) / 1334.0f;
    else if (r >= 2) s = static_cast<float>(h) / 750.0f;
    return static_cast<float>(w) / s;
}

void Main::Awake() {
    services::MjConfigs::Init();
    services::NativeWrapper::Init();
    framework::MJDebug::IsOutputConsole = services::Configs::IsOutputConsole;
    framework::MJDebug::Init();

    PROCESS_LEN = ProcessLen(engine::Screen::width(), engine::Screen::height());

    engine::DontDestroyOnLoad(gameObject());
    engine::Application::SetVSyncCount(0);
    auto& d = engine::DeviceSettings::Get();
    d.pixelLightCount = 0;
    engine::Application::SetRunInBackground(true);
    d.neverSleep = true;
    d.autoRotation = true;
    d.autorotateToLandscapeLeft = d.autorotateToLandscapeRight = true;
    d.autorotateToPortrait = d.autorotateToPortraitUpsideDown = false;
    d.multiTouchEnabled = false;

    // A settings store that cannot be read or written (a full or locked data folder) must not
    // stop the boot: the start-up then meets the storage fault itself and reports it.
    bool old = false;
    try {
        // The key must be read before it is written below, or every start would count as "old". If
        // the read throws, old stays false and "new" is reported.
        old = engine::PlayerPrefs::HasKey("UserCache");
    } catch (const std::runtime_error& e) {
        framework::MJDebug::LogWarning(std::string("settings not read at start: ") + e.what());
    }
    services::GaManager::SendTecLog("BILOG_EVENT_MAIN", old ? "old" : "new");
    try {
        engine::PlayerPrefs::SetInt("UserCache", 1);
    } catch (const std::runtime_error& e) {
        framework::MJDebug::LogWarning(std::string("settings not written at start: ") + e.what());
    }
    Instance = this;
}

void Main::OnEnable() {
    // Enabling the object again must not repeat the start-up, so the flag lasts as long as the
    // component.
    if (started_) return;
    started_ = true;
    LoadingManager::Instance()->InitAwake();
}

void Main::Update() {
    framework::Notification::Update();
    framework::Timer::Update();
    HandleInput();
}

void Main::HandleInput() {
    if (engine::DeviceInput::GetPointerDown()) {
        auto* loading = LoadingManager::GetInstance();
        // No panel opens before the hall is ready, nor after BackToLogin has cleared the flag.
        if (loading && loading->isAbInitOk) {
            const auto p = engine::DeviceInput::pointerPosition();
            framework::UIManager::OpenUIAsyn("ClickPanel", {}, engine::Value::FromJson(nlohmann::json::array({p.x, p.y, p.z})), 1);
        }
    }
    if (engine::DeviceInput::GetBackKeyDown() && services::MjConfigs::isShowEscape) {
        if (services::MjConfigs::isExitConfirm) {
            framework::UIManager::OpenUIAsyn(
                "ExitConfirmDialog",
                [](framework::UIBase* ui) {
                    // Moves the dialog to the end of its siblings. The callback can receive null,
                    // hence the check.
                    if (ui) ui->transform()->SetAsLastSibling();
                },
                {}, 1);
        } else {
            services::SDKManager::Instance()->SdkExit(services::MjConfigs::LoginType);
        }
    }
}

void Main::OnDestroy() {
    // A newer Main may have replaced the pointer already; only its current owner clears it.
    if (Instance == this) Instance = nullptr;
}

}  // namespace startup
