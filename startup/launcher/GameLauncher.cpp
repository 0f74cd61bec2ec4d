/*
 * Boots the fishing side and keeps watching for newer content while the game runs. Awake prepares
 * the packages and creates the start-up machine, and Start runs it. Pause and version events both
 * lead through CheckUpdate, which filters out unsuitable moments, to the coroutine
 * CheckRemoteVersion, which compares the local and remote version texts. A difference sets the
 * shared GameReload::_reloading flag, asks the player and ends in GameReload::ReloadGame.
 * _isRequestingRemoteVersion keeps two checks from overlapping, so every way out of the coroutine
 * has to clear it.
 */
#include "startup/launcher/GameLauncher.h"

#include <chrono>
#include <memory>

#include "fishing/battle/popup/MessageBox.h"
#include "fishing/foundation/config/Config.h"
#include "fishing/foundation/core/Game.h"
#include "fishing/foundation/core/GameLogger.h"
#include "fishing/foundation/core/Global.h"
#include "fishing/foundation/events/EventCenter.h"
#include "fishing/foundation/sdk/SDK.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/instances/SingletonRegistry.h"
#include "platform/packages/ResourcePackage.h"
#include "platform/web/WebRequest.h"
#include "startup/launcher/GameReload.h"
#include "startup/update/FsmManager.h"

namespace startup {

using fishing::GameLogger;

namespace {

constexpr const char* kPauseEvent = "APPLICATION_PAUSE";
constexpr const char* kCdnUpdateEvent = "CHECK_APP_CDN_UPDATE";

// Null before the package system is initialised, so callers must test the result.
engine::ResourcePackage* FishPackage() {
    return engine::PackageSystem::Initialized() ? engine::PackageSystem::TryGetPackage(fishing::Game::FishPackageName)
                                                : nullptr;
}

// A 32-bit integer payload element; none when it is no number.
std::optional<int32_t> IntAt(const engine::Args& payload, size_t i) {
    // A fraction is cut off: 2.9 gives 2.
    if (i >= payload.size() || !payload[i].isNumber()) return std::nullopt;
    return static_cast<int32_t>(payload[i].AsDouble());
}

// One microsecond is 10 ticks, so one second after the start of 1970 gives 621355968000000000 +
// 10000000 = 621355968010000000.
int64_t UtcTicks() {
    using namespace std::chrono;
    constexpr int64_t kEpochTicks = 621355968000000000LL;  // 1970-01-01 in ticks since 0001-01-01
    const int64_t us = duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
    return kEpochTicks + us * 10;
}

}  // namespace

// Returned by reference so that a caller can install or clear the handler; the static inside the
// function exists from the first call on.
std::function<void(const std::string&, std::function<void()>)>& GameLauncher::askReload() {
    static std::function<void(const std::string&, std::function<void()>)> ask;
    return ask;
}

void GameLauncher::Awake() {
    fishing::Global::setCurrentScene("GameLauncher");
    engine::DontDestroyOnLoad(gameObject());
    _Instance = this;
    GamePlayMode = engine::EPlayMode::HostPlayMode;
    SimulationOnEditor = false;
    engine::PackageSystem::Initialize();
    engine::SingletonRegistry::Initialize();
    // The SDK gets the only code here that lowers the reload flag; while the flag stays up,
    // CheckUpdate starts nothing.
    fishing::SDK::InstallClearReloading([] { GameReload::_reloading = false; });
    FsmManager::Create({GamePlayMode});
    // Both callbacks are kept as members so that OnDisable can hand EventCenter the same ones that
    // OnEnable registered.
    _onPause = framework::Callback::Bind(this, &GameLauncher::OnEventAppStatusChange);
    _onCdnUpdate = framework::Callback::Bind(this, &GameLauncher::OnEventCheckAppCdnUpdate);
}

void GameLauncher::Start() {
    if (auto* fsm = FsmManager::GetInstance()) fsm->Run();
}

void GameLauncher::OnEnable() {
    fishing::EventCenter::Listen(kPauseEvent, _onPause);
    fishing::EventCenter::Listen(kCdnUpdateEvent, _onCdnUpdate);
}

void GameLauncher::OnDisable() {
    fishing::EventCenter::Ignore(kPauseEvent, _onPause);
    fishing::EventCenter::Ignore(kCdnUpdateEvent, _onCdnUpdate);
}

void GameLauncher::OnDestroy() {
    // Awake overwrites _Instance without a test, so an older launcher that dies late must not
    // erase the pointer to its successor.
    if (_Instance == this) _Instance = nullptr;
}

void GameLauncher::LoadScene(const std::string& sceneName) {
    auto* p = FishPackage();
    if (!p) {
        GameLogger::LogError("GameLauncher::package is null,LoadScene error!sceneName is" + sceneName);
        return;
    }
    p->LoadSceneAsync(kScenePrefix + sceneName, engine::LoadSceneMode::Single, false, 100);
}

void GameLauncher::Clear() {
    if (!_Instance) return;
    engine::Destroy(_Instance->gameObject());
    // Cleared at once instead of waiting for OnDestroy, so a second Clear returns early.
    _Instance = nullptr;
}

void GameLauncher::Application_lowMemory() {
    GameLogger::Log("Application low memory");
    auto* p = FishPackage();
    // Unloading is asked for only when the package has finished initialising with success.
    if (p && p->InitializeStatus() == engine::EOperationStatus::Succeed) {
        GameLogger::Log("FishPackage UnloadUnusedAssets");
        p->UnloadUnusedAssets();
    }
}

void GameLauncher::OnEventAppStatusChange(const engine::Args& payload) {
    const auto paused = IntAt(payload, 0);
    if (!paused) {
        GameLogger::LogWarning("GameLauncher: pause event without a state");
        return;
    }
    // Any value other than 0 means the game is going to the background, and nothing is checked.
    if (*paused != 0) return;
    GameLogger::LogWarning("GameLauncher::toforward...");
    CheckUpdate();
}

void GameLauncher::OnEventCheckAppCdnUpdate(const engine::Args& payload) {
    const auto version = IntAt(payload, 2), disable = IntAt(payload, 3);
    if (!version || !disable) {
        GameLogger::LogError("GameLauncher: CHECK_APP_CDN_UPDATE needs a version and a switch, got " +
                             std::to_string(payload.size()) + " values");
        return;
    }
    // Stored before the version is looked at, because CheckUpdate reads it and because it counts
    // even when no check follows: version 0 with switch 1 just turns later checks off.
    _disableReload = *disable;
    GameLogger::LogWarning("GameLauncher::get_gdata,packageVersion is:" + std::to_string(*version) +
                           ",_disableReload is:" + std::to_string(_disableReload));
    if (*version >= 1) CheckUpdate();
}

void GameLauncher::CheckUpdate() {
    // Only the value 1 disables checks; any other switch value lets them through.
    if (_disableReload == 1 || GameReload::_reloading) return;
    const std::string& scene = fishing::Global::currentScene();
    if (scene == "boot" || scene == "launcher" || scene == "reloader" || scene == "loading") return;
    StartCoroutine(CheckRemoteVersion());
}

std::string GameLauncher::GetPackageVersionRequestURL(const std::string& fileName) {
    // The count before the increment picks the host: 0 takes the default, 1 the fallback, 2 the
    // default again. A check that stops before it builds a URL does not use up a turn, so after a
    // failed request the next one goes to the other host.
    const int32_t n = RequestCount++;
    const std::string& host = n % 2 == 0 ? DefaultHostServer : FallbackHostServer;
    // The changing query makes each URL new to a cache that is keyed on the whole address.
    return host + "/" + fileName + "?" + std::to_string(UtcTicks());
}

engine::Routine GameLauncher::CheckRemoteVersion() {
    GameLogger::LogWarning("GameLauncher::CheckRemoteVersion start!!!");
    if (_isRequestingRemoteVersion) co_return;
    const double t = engine::Time::realtimeSinceStartup();
    // After a check at second 100, one at second 130 is refused (30 < 60) and one at second 160
    // passes.
    if (t - _lastTimeStamp < kCheckCoolDown) {
        GameLogger::Log("GameLauncher::CheckRemoteVersion over ,need cold!!!");
        co_return;
    }
    // Stamped before the request, so a failed check also starts the cool-down.
    _lastTimeStamp = t;
    _isRequestingRemoteVersion = true;
    auto* p = FishPackage();
    const std::string local = p ? p->GetPackageVersion() : std::string();
    if (local.empty()) {
        GameLogger::LogWarning("GameLauncher::break,get local package version error!!! ");
        _isRequestingRemoteVersion = false;
        co_return;
    }
    const std::string url = GetPackageVersionRequestURL(kVersionFile);
    std::unique_ptr<engine::WebRequest> req = engine::WebRequest::Get(url);
    req->SetTimeout(kVersionTimeout);
    req->SetMaxBodyBytes(4096);
    req->Send();
    // The coroutine is suspended here until the request ends; a second call meanwhile leaves at
    // the flag test above.
    co_await *req;
    std::string remote;
    if (req->result() != engine::WebRequest::Result::Success) {
        GameLogger::LogWarning("GameLauncher::CheckRemoteVersion,Not found " + url);
    } else {
        remote = req->text();
        if (remote.empty())
            GameLogger::LogWarning("GameLauncher::CheckRemoteVersion,Remote package version is empty : " + url);
    }
    req.reset();
    // A failed request and an empty answer both leave remote empty and end here.
    if (remote.empty()) {
        GameLogger::LogWarning("GameLauncher::break,get remoteVersionfile error!");
        _isRequestingRemoteVersion = false;
        co_return;
    }
    // Plain text equality, not an ordering: an older version on the server leads to a reload as
    // well.
    if (remote == local) {
        GameLogger::LogWarning("GameLauncher::break，localPackageVersion == remotePackageVersion");
        _isRequestingRemoteVersion = false;
        co_return;
    }
    // Raised before the player is asked, so no event can start another check while the question is
    // open.
    GameReload::_reloading = true;
    fishing::Global::setCurrentScene("reload");
    // The question can outlast this launcher, so the callback tests the reference before touching
    // the member. ReloadGame is static and runs either way.
    engine::Ref<GameLauncher> alive(this);
    auto closed = [alive] {
        if (alive) alive->_isRequestingRemoteVersion = false;
        GameReload::ReloadGame();
    };
    const std::string text = fishing::Config::Str("string_goto_update_tip_in_game");
    if (auto& ask = askReload()) {
        ask(text, closed);
    } else if (auto* box = fishing::MessageBox::Inst()) {
        // Of the two callbacks given to the box, the first does nothing and the second starts the
        // reload.
        box->ShowWithDestroy(framework::Callback::Anonymous([](const engine::Args&) {}), text,
                             framework::Callback::Anonymous([closed](const engine::Args&) { closed(); }));
    } else {
        GameLogger::LogWarning("GameLauncher: no message box to ask with, reloading");
        closed();
    }
}

}  // namespace startup
