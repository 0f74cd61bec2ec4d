/*
 * Ties the hall scene to the quality events and handles the return from a hosted game. A level
 * arrives as event text, is checked and clamped, then stored and applied to the device settings.
 * The stored value is what MJQualityCheck later reads to step down. The return path reconnects the
 * socket first and changes scene last.
 */
#include "startup/runtime/Hall.h"

#include <algorithm>
#include <charconv>

#include "framework/audio/AudioManager.h"
#include "framework/events/Notification.h"
#include "framework/logging/MJDebug.h"
#include "framework/windows/UIManager.h"
#include "platform/core/DeviceSettings.h"
#include "platform/storage/PlayerPrefs.h"
#include "services/net/SocketConnect.h"
#include "startup/runtime/Quality.h"

namespace startup {

using framework::Callback;
using framework::Notification;

void Hall::Awake() {
    // Listening starts before "HallSceneInit" is raised, so a level sent in answer to it already
    // reaches this object.
    Notification::Listen(QualityKeys::ChangeQuality, Callback::Bind(this, &Hall::SetGraphicQuality), this);
    Notification::Trigger("HallSceneInit");
    framework::UIManager::Instance()->Init();
    framework::UIManager::OpenUIAsyn("MainUI", {}, {}, 1);
}

void Hall::OnDestroy() { Notification::RemoveAll(this); }

void Hall::SetGraphicQuality(const engine::Args& o) {
    const std::string text = o.empty() ? std::string() : o[0].ToString();
    int level = 0;
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, level);
    // The whole text must be consumed: "2" passes, while "", "2x", "1.5" and a number too large
    // for int are refused.
    if (text.empty() || ec != std::errc() || p != end) {
        framework::MJDebug::LogWarning("ChangeQuality: not a level: " + text.substr(0, 32));
        return;
    }
    // Keeps the index into kLevels valid: 7 becomes 2 and -3 becomes 0.
    level = std::clamp(level, 0, 2);
    engine::PlayerPrefs::SetInt(QualityKeys::StoredLevel, level);
    auto& d = engine::DeviceSettings::Get();
    static constexpr struct {
        int frameRate, lod;
    } kLevels[] = {{50, 150}, {50, 200}, {60, 300}};
    d.qualityLevel = level;
    d.targetFrameRate = kLevels[level].frameRate;
    d.shaderGlobalMaximumLOD = kLevels[level].lod;
    // Raising the level again leaves them off until the scene loads again.
    if (level == 0) {
        if (cameraUI) cameraUI->set_enabled(false);
        if (camera3d) camera3d->set_enabled(false);
    }
}

void ChangeScene::onEnterHall() {
    if (auto* socket = services::SocketConnect::Instance()) socket->reConnect();
    auto enter = [] {
        framework::AudioManager::Instance()->init();
        if (changeSceneToHall) changeSceneToHall();
    };
    // The step captures nothing, so the atlas loader may run it long after this call has returned.
    if (initHallAtlas) initHallAtlas(enter);
    else enter();
}

}  // namespace startup
