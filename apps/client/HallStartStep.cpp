/*
 * Ties the hall's own start-up to the runner. The constructor installs the bindings, the login
 * callback, an empty scene and two listeners, so it has to run before AssetsReady() raises the
 * event that sets the scripts off. From then on state changes are printed, and a preloading
 * failure lands in failure_, which the owner polls.
 */
#include "apps/client/HallStartStep.h"

#include "apps/client/RunOptions.h"
#include "framework/events/Notification.h"
#include "mahjong/hall/HallLuaBindings.h"
#include "mahjong/hall/flow/GameManager.h"
#include "mahjong/hall/flow/HallHost.h"
#include "mahjong/hall/flow/MJDataManager.h"
#include "platform/core/SceneManager.h"

namespace client {

using framework::Callback;
using framework::GameStates;
using framework::Notification;

namespace {
const char* StateName(int64_t s) {
    switch (static_cast<GameStates>(s)) {
        case GameStates::LOADING: return "LOADING (preloading the hall)";
        case GameStates::LOADINGEND: return "LOADINGEND";
        case GameStates::LOGIN: return "LOGIN";
        case GameStates::HALL: return "HALL (loading the scene Hall)";
        default: return "another state";
    }
}
}  // namespace

HallStartStep::HallStartStep(std::function<void()> login) {
    mahjong::InstallHallBindings();
    auto& host = mahjong::HallHost::Get();
    host.login = std::move(login);

    // The hall's scene holds nothing of its own on the desktop: the windows open into it.
    if (!engine::SceneManager::HasScene(mahjong::GameManager::kHallScene))
        engine::SceneManager::RegisterScene(mahjong::GameManager::kHallScene, [](engine::Scene&) {});
    // An event without a numeric first argument is ignored. Passing this as the owner lets the
    // destructor remove both listeners in one call.
    Notification::Listen("GAME_STATE_CHANGE", Callback::Anonymous([](const engine::Args& a) {
                             if (!a.empty() && a[0].isNumber())
                                 Step(std::string("hall state: ") + StateName(static_cast<int64_t>(a[0].AsDouble())));
                         }),
                         this);
    Notification::Listen("PreloadingFailed", Callback::Anonymous([this](const engine::Args& a) {
                             // The text is never empty, even without an argument, because an empty
                             // failure_ means that nothing has failed.
                             failure_ = "the hall's preloading failed at " + (a.empty() ? std::string("?") : a[0].ToString());
                         }),
                         this);
}

HallStartStep::~HallStartStep() {
    // The listeners go first, since one of them writes to this object and teardown below may still
    // raise events. The host, which holds the login callback, is reset last.
    Notification::RemoveAll(this);
    mahjong::MJDataManager::RemoveAllEvent();
    mahjong::MJDataManager::Clear();
    mahjong::GameManager::DestorySingle();
    mahjong::HallHost::Reset();
}

// The login road asks Started() right after this call and logs in itself when the answer is still
// no.
void HallStartStep::AssetsReady() { Notification::Trigger("InitAssetBundleOk"); }

bool HallStartStep::Started() const { return mahjong::GameManager::HasInstance(); }

bool HallStartStep::InHall() const {
    // Before the manager exists the answer is false, and Instance() is not called.
    return mahjong::GameManager::HasInstance() && mahjong::GameManager::Instance()->IsInState(GameStates::HALL);
}

}  // namespace client
