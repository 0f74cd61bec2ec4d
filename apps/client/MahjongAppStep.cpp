/*
 * Boots the full update start-up against embedded content and login servers and reports whether it
 * ends with the scripts running. Settings, hooks and listeners are put in place first, then adding
 * the Main component sets the start-up going, and the frame driver runs until a handler sets ready
 * or failure. Those two and luaStarted are locals that the handlers change by reference. Clean-up
 * is left to the scopes on the stack, which unwind in reverse order of declaration on each return.
 */
#include "apps/client/MahjongAppStep.h"

#include <cstdio>
#include <string>

#include "apps/client/Console.h"
#include "apps/client/EmbeddedContent.h"
#include "apps/client/RoadSteps.h"
#include "apps/client/SetupError.h"
#include "apps/devserver/LoginService.h"
#include "apps/client/ChaosHooks.h"
#include "framework/audio/AudioMixerManager.h"
#include "framework/audio/HallAudioMixers.h"
#include "framework/events/Notification.h"
#include "platform/core/GameObject.h"
#include "platform/packages/ResourcePackage.h"
#include "platform/web/WebRequest.h"
#include "services/config/ClientSettings.h"
#include "services/config/Configs.h"
#include "services/lua/GameInterface.h"
#include "services/lua/LuaManager.h"
#include "startup/loading/MJLoadingWindow.h"
#include "startup/runtime/Main.h"
#include "startup/update/MJUpManager.h"

namespace client {

using framework::Callback;
using framework::Notification;
using startup::MJFsmEvents;

namespace {
constexpr double kBudgetSeconds = 120;

// Clears the callbacks while the Lua manager is still open, then closes and destroys it, in the
// same order as HallScriptsStep::Stop().
void StopLua() {
    services::GameInterface::Instance()->ClearLuaFunction();
    services::GameInterface::DestorySingle();
    services::LuaManager::Instance()->Close();
    services::LuaManager::DestorySingle();
}
}  // namespace

int RunMahjongAppStep(const RunOptions& options) {
    ClientSession session;
    const std::string cdnPath = "/nubra/MJRES/release/";
    EmbeddedContent content;
    std::string error;
    // The content is served under the version and platform: with cdnVer "X" the path is
    // /nubra/MJRES/release/X/android. The CDN settings below hold only the part up to "release/".
    if (!content.Start(&error, cdnPath + services::Configs::cdnVer + "/android"))
        throw SetupError("mahjong app: cannot pack the sample content: " + error);
    devserver::LoginService login;
    login.Start();
    // Declared after both servers, so the attachments are destroyed before the servers they are
    // attached to.
    const ChaosAttachment chaosContent = ChaosHooks::Attach(content.server()), chaosLogin = ChaosHooks::Attach(login);
    services::ClientSettings::Set("urls.cdn", content.url() + cdnPath);
    // Both CDN addresses lead to the same embedded server, so a switch to the second one finds the
    // same content.
    services::ClientSettings::Set("urls.cdn2", content.url() + cdnPath);
    services::Configs::loginUrl = login.url();
    services::Configs::resPlayMode = static_cast<int>(services::EPlayMode::HostPlayMode);
    Step("mahjong app: content server at " + content.url() + cdnPath + services::Configs::cdnVer +
         "/android, app-version check at " + login.url());

    // The scripts come from the updated hall package; the hall's atlases are the hall's own.
    bool luaStarted = false;
    auto& host = startup::MJUpManager::host();
    host.startLua = [&](engine::MonoBehaviour& owner) {
        services::LuaManager::Instance()->InitLuaManager(&owner, "", false);
        services::GameInterface::Instance()->Init();
        // Set only after both calls have returned, so an exception from either leaves it false.
        luaStarted = true;
        Step("mahjong app: Lua host started on the updated hall package's scripts");
    };
    host.loadAtlases = [] {};

    bool ready = false;
    std::string failure;
    RoadListeners listeners;
    auto on = [&listeners](const char* name, std::function<void(const engine::Args&)> fn) { listeners.On(name, std::move(fn)); };
    on(MJFsmEvents::StatesChange, [](const engine::Args& a) {
        // A missing or non-numeric state is shown as -1.
        const int64_t s = a.empty() || !a[0].isNumber() ? -1 : static_cast<int64_t>(a[0].AsDouble());
        const char* text = startup::MJLoadingWindow::StateText(s);
        // The text can be null for a state without one, and building a string from a null pointer
        // is undefined.
        Step("mahjong app: update state " + std::to_string(s) + " " + (text ? text : ""));
    });
    on(MJFsmEvents::FoundUpdateFiles, [](const engine::Args& a) {
        Step("mahjong app: files to download: " + (a.empty() ? std::string("?") : a[0].ToString()) + " bytes");
    });
    on(MJFsmEvents::InitAssetBundleOk, [&](const engine::Args&) {
        ready = true;
        Step("mahjong app: event InitAssetBundleOk");
    });
    // Each of these four events ends the wait. The handler stores its own event's name, which
    // serves both as the stop condition and as the reason printed on stderr.
    for (const char* f : {MJFsmEvents::ManifestUpdateFailed, MJFsmEvents::LowStorageSpace,
                          MJFsmEvents::WebFileDownloadFailed, MJFsmEvents::FoundNewApp}) {
        std::string name = f;
        on(f, [&failure, name](const engine::Args&) { failure = name; });
    }

    // Holds a reference, so it sees the flag's value at exit and not at declaration. Being
    // declared after the session, the servers and the listeners, it stops the scripts while those
    // still exist.
    struct LuaScope {
        bool& started;
        ~LuaScope() {
            if (started) StopLua();
        }
    } luaScope{luaStarted};

    // The scene data a phone's first scene holds: the hall's mixers and the UI root.
    framework::HallAudioMixers::Attach(*framework::AudioMixerManager::Instance());
    // A root left by an earlier step is kept, so that there are not two objects of this name.
    if (!engine::GameObject::Find("UIRoot")) engine::GameObject::Create("UIRoot");
    Step("mahjong app: booting at MJRuntime.Main");
    auto* root = engine::GameObject::Create("MJRuntime");
    root->AddComponent<startup::Main>();  // fixes the device, then starts the loading manager

    FrameDriver driver(options);
    // The budget is a count of frames at 60 per second: 120 s gives 7200. The short wait in each
    // check gives web requests time to make progress between frames.
    driver.RunUntil(static_cast<int>(kBudgetSeconds * 60), [&] {
        engine::WebRequest::WaitForActivity(2);
        return ready || !failure.empty();
    });
    // Tested first, because an interrupted run also leaves ready false and would otherwise be
    // reported as a timeout.
    if (Interrupt::Requested()) return kExitFailed;
    if (!failure.empty()) {
        std::fprintf(stderr, "client: mahjong app: the start-up stopped at %s\n", failure.c_str());
        return kExitFailed;
    }
    // The ready event alone is not enough: the start-up must also have called the startLua hook.
    if (!ready || !luaStarted) {
        std::fprintf(stderr, "client: mahjong app: the start-up did not finish within %.0f s\n", kBudgetSeconds);
        return kExitFailed;
    }
    // The manager or its package may be absent, in which case the version is printed as "?".
    auto* up = startup::MJUpManager::GetInstance();
    Step("mahjong app: hall package " + std::string(startup::MJUpManager::MJPackageName) + " at version " +
         (up && up->package() ? up->package()->GetPackageVersion() : std::string("?")) + ", scripts running");
    return kExitDone;
}

}  // namespace client
