/*
 * Drives the hall's start-up: asks for a newer app, initialises the package, updates its manifest,
 * downloads missing files, clears unused cache files, then starts or restarts the game. Nodes
 * report their state and call a step of MJUpManager; the longer steps run as coroutines and pick
 * the next node through Transition. A package, manifest, storage or download failure sends a
 * notification and leaves the machine where it is until HandleOperation moves it. IsDown, set with
 * the downloader, later decides whether assets are unloaded and the hall is restarted. Create has
 * to come before Run, which does nothing without the machine.
 */
#include "startup/update/MJUpManager.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "framework/assets/AtlasManager.h"
#include "framework/audio/AudioManager.h"
#include "framework/events/Notification.h"
#include "framework/fsm/GameStates.h"
#include "framework/hooks/HookSlot.h"
#include "framework/hooks/MJUpManagerHook.h"
#include "framework/logging/MJDebug.h"
#include "framework/windows/UIManager.h"
#include "platform/assets/TextAsset.h"
#include "platform/codec/JsonLimits.h"
#include "platform/core/Application.h"
#include "platform/packages/ResourceDownloaderOperation.h"
#include "platform/packages/ResourcePackage.h"
#include "services/analytics/GaManager.h"
#include "services/assets/MJAsset.h"
#include "services/config/Configs.h"
#include "services/lua/GameInterface.h"
#include "services/lua/LuaManager.h"
#include "services/web/Http.h"
#include "startup/apk/ApkUpController.h"
#include "startup/loading/MJLoadingWindow.h"
#include "startup/runtime/LoadingManager.h"
#include "startup/sdk/CommonSDK.h"
#include "startup/update/PackageServices.h"

namespace startup {

using framework::MJDebug;
using framework::Notification;

namespace {

// Empty key type that gives the host slot below its own HookSlot.
struct HostTag {};

// One node per state; each does its work when entered.
class Node : public IStateNode {
public:
    // Keeps a reference and a bare pointer, so the manager and the name must outlive the node; the
    // nodes below pass string literals.
    Node(MJUpManager& owner, const char* name) : owner_(owner), name_(name) {}
    std::string_view Name() const override { return name_; }

protected:
    MJUpManager& owner_;
    const char* name_;
};

class MJFsmPrepare final : public Node {
public:
    explicit MJFsmPrepare(MJUpManager& o) : Node(o, "MJFsmPrepare") {}
    void OnEnter() override {
        if (auto& init = MJUpManager::host().initLoadingWindow) init();
        machine_->ChangeState("MJFsmApplicationInit");
    }
};

class MJFsmApplicationInit final : public Node {
public:
    explicit MJFsmApplicationInit(MJUpManager& o) : Node(o, "MJFsmApplicationInit") {}
    void OnEnter() override {
        owner_.Report(MJEResourceStates::ApplicationInit);
        const std::string clientId = services::Configs::clientId();
        const std::string url =
            services::Configs::loginUrl + "v2/game/transToUT?action=cliPing&clientId=" + clientId + "&ver=2";
        MJUpManager* owner = &owner_;
        // The answer may arrive after the manager is gone. The callback holds this reference and
        // tests it before touching the manager.
        engine::Ref<MJUpManager> alive(owner);
        services::Http::Instance()->HttpGet(
            url,
            [alive, clientId](bool success, const std::string& text) {
                if (!alive) return;
                if (success) {
                    MJDebug::Log("Checkversion receive = " + text.substr(0, 512));
                    alive->ApplyVersionAnswer(text, clientId, services::Configs::bundleVersion);
                }
                // Runs after a failed request as well: without an answer, start-up goes on as if
                // there were no newer app.
                alive->Transition("MJFsmResourceInit");
            },
            MJUpManager::kRequestTimeout);
    }
};

class MJFsmResourceInit final : public Node {
public:
    explicit MJFsmResourceInit(MJUpManager& o) : Node(o, "MJFsmResourceInit") {}
    void OnEnter() override {
        owner_.Report(MJEResourceStates::ResourceInit);
        owner_.StartRoutine(owner_.InitPackage());
    }
};

class MJFsmResourceManifest final : public Node {
public:
    explicit MJFsmResourceManifest(MJUpManager& o) : Node(o, "MJFsmResourceManifest") {}
    void OnEnter() override {
        owner_.Report(MJEResourceStates::ResourceManifest);
        owner_.StartRoutine(owner_.UpdateManifest());
    }
};

class MJFsmCheckAppVersion final : public Node {
public:
    explicit MJFsmCheckAppVersion(MJUpManager& o) : Node(o, "MJFsmCheckAppVersion") {}
    void OnEnter() override {
        owner_.Report(MJEResourceStates::CheckAppVersion);
        // With a newer app found the machine stays in this node, as no state change follows the
        // notification. An operation from the window, such as TryDownloadWebFiles, can still move
        // it on.
        if (owner_.FoundNewApp) {
            Notification::Trigger(MJFsmEvents::FoundNewApp, {owner_.AppURL, ""});
            return;
        }
        machine_->ChangeState("MJFsmCreateDownloader");
    }
};

class MJFsmCreateDownloader final : public Node {
public:
    explicit MJFsmCreateDownloader(MJUpManager& o) : Node(o, "MJFsmCreateDownloader") {}
    void OnEnter() override {
        owner_.Report(MJEResourceStates::CreateDownloader);
        owner_.CreateDownloader();
    }
};

class MJFsmDownloadWebFiles final : public Node {
public:
    explicit MJFsmDownloadWebFiles(MJUpManager& o) : Node(o, "MJFsmDownloadWebFiles") {}
    void OnEnter() override {
        owner_.Report(MJEResourceStates::DownloadWebFiles);
        owner_.StartRoutine(owner_.DownloadWebFiles());
    }
};

// Meeting point of two paths: nothing to download, and download finished.
class MJFsmResourceDone final : public Node {
public:
    explicit MJFsmResourceDone(MJUpManager& o) : Node(o, "MJFsmResourceDone") {}
    void OnEnter() override { machine_->ChangeState("MJFsmClearUnusedFiles"); }
};

class MJFsmClearUnusedFiles final : public Node {
public:
    explicit MJFsmClearUnusedFiles(MJUpManager& o) : Node(o, "MJFsmClearUnusedFiles") {}
    void OnEnter() override {
        owner_.Report(MJEResourceStates::ClearUnusedFiles);
        owner_.StartRoutine(owner_.ClearUnusedFiles());
    }
};

class MJFsmStartGame final : public Node {
public:
    explicit MJFsmStartGame(MJUpManager& o) : Node(o, "MJFsmStartGame") {}
    void OnEnter() override { owner_.StartGame(); }
};

MJUpManager::Host DefaultHost() {
    MJUpManager::Host h;
    h.initLoadingWindow = [] { MJLoadingWindow::Instance()->Initialize(); };
    h.freeDiskSpace = [] { return CommonSDK::GetFreeDiskSpace(); };
    h.startLua = [](engine::MonoBehaviour& owner) {
        services::LuaManager::Instance()->InitLuaManager(
            &owner, engine::Application::dataPath() + services::Configs::LuaSrcDir, false);
        services::GameInterface::Instance()->Init();
    };
    h.loadAtlases = [] { framework::AtlasManager::Instance()->init(); };
    // Windows go first, then the assets, then the Lua functions. Managers reached through
    // GetInstance are skipped when there is none.
    h.releaseHall = [] {
        if (auto* ui = framework::UIManager::GetInstance()) ui->Clear();
        framework::UIManager::DestroyAllUI();
        services::MJAsset::ClearAll();
        if (auto* atlases = framework::AtlasManager::GetInstance()) atlases->Close();
        if (auto* audio = framework::AudioManager::GetInstance()) audio->DestroyAudioAssets();
        services::GameInterface::Instance()->ClearLuaFunction();
    };
    h.destroyLooper = [] {};
    h.closeLua = [] {
        auto lua = services::LuaManager::Instance();
        lua->LuaGC();
        lua->Close();
    };
    return h;
}

// The flag tells a slot that still needs its defaults from one already filled, whose entries may
// have been replaced.
struct HostSlot {
    bool set = false;
    MJUpManager::Host host;
};

// Text of a JSON value as the version check's fields are read: strings as they stand, numbers
// and booleans in their JSON form.
std::string FieldText(const nlohmann::json& v) { return v.is_string() ? v.get<std::string>() : v.dump(); }

// The whole text has to be one finite number: "1.5" gives 1.5, while "", "1.5b", " 1.5" and "inf"
// give 0.
float ParseFloat(const std::string& text) {
    float v = 0;
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, v);
    return (ec == std::errc() && p == end && std::isfinite(v)) ? v : 0.0f;
}

// Accepts true, a non-zero integer, "true" and "True". Other values count as false, among them the
// string "1", the number 1.0 and null.
bool ReadBool(const nlohmann::json& v) {
    if (v.is_boolean()) return v.get<bool>();
    if (v.is_number_integer()) return v.get<int64_t>() != 0;
    if (v.is_string()) return v.get<std::string>() == "true" || v.get<std::string>() == "True";
    return false;
}

}  // namespace

// Fills in the defaults on first use and then returns the same object, so an entry replaced by a
// caller stays replaced.
MJUpManager::Host& MJUpManager::host() {
    auto& slot = framework::HookSlot<HostTag, HostSlot>();
    if (!slot.set) {
        slot.host = DefaultHost();
        slot.set = true;
    }
    return slot.host;
}

MJUpManager* MJUpManager::Create(const CreateParameters& p) {
    // A second call changes nothing: its parameters are ignored, and the nodes are not added
    // again.
    if (auto* existing = GetInstance()) return existing;
    auto* m = Instance();
    m->PlayMode = p.PlayMode;
    m->_fsm = std::make_unique<NodeMachine>();
    m->_fsm->AddNode(std::make_unique<MJFsmPrepare>(*m));
    m->_fsm->AddNode(std::make_unique<MJFsmApplicationInit>(*m));
    m->_fsm->AddNode(std::make_unique<MJFsmResourceInit>(*m));
    m->_fsm->AddNode(std::make_unique<MJFsmResourceManifest>(*m));
    m->_fsm->AddNode(std::make_unique<MJFsmCheckAppVersion>(*m));
    m->_fsm->AddNode(std::make_unique<MJFsmCreateDownloader>(*m));
    m->_fsm->AddNode(std::make_unique<MJFsmDownloadWebFiles>(*m));
    m->_fsm->AddNode(std::make_unique<MJFsmResourceDone>(*m));
    m->_fsm->AddNode(std::make_unique<MJFsmClearUnusedFiles>(*m));
    m->_fsm->AddNode(std::make_unique<MJFsmStartGame>(*m));
    // The hook looks the instance up at each call instead of capturing m, so it answers 0 once the
    // manager is gone.
    framework::MJUpManagerHook::Install([] {
        auto* up = GetInstance();
        return up ? static_cast<int>(up->PlayMode) : 0;
    });
    return m;
}

void MJUpManager::OnDestroy() {
    // The base goes first, so the check below sees the registration it leaves behind. While an
    // instance is still registered, its hook stays in place.
    MonoSingleton<MJUpManager>::OnDestroy();
    if (!GetInstance()) framework::MJUpManagerHook::Reset();
}

void MJUpManager::Run() {
    if (_isRun || !_fsm) return;
    _isRun = true;
    _fsm->Run("MJFsmPrepare");
}

// Enters the flow again at the manifest step, skipping the app version request and the package
// initialisation. A package that is not initialised by then is reported by UpdateManifest as a
// manifest failure.
void MJUpManager::BackToLogin() {
    if (!_fsm) return;
    if (auto& init = host().initLoadingWindow) init();
    _fsm->ChangeState("MJFsmResourceManifest");
}

void MJUpManager::Transition(const std::string& nodeName) {
    if (_fsm) _fsm->ChangeState(nodeName);
}

// The number is cast unchecked; one that matches no case leaves the switch and reaches the throw.
void MJUpManager::HandleOperation(int operation) {
    switch (static_cast<MJEResourceOperation>(operation)) {
        case MJEResourceOperation::SelectLangOK: Transition("MJFsmResourceInit"); return;
        case MJEResourceOperation::BeginDownloadWebFiles: Transition("MJFsmDownloadWebFiles"); return;
        // A failed initialisation and a failed manifest request both reach the window as
        // ManifestUpdateFailed, so the package's status decides which step is repeated.
        case MJEResourceOperation::TryUpdateManifest: {
            auto* p = package();
            const bool ready = p && p->InitializeStatus() == engine::EOperationStatus::Succeed;
            Transition(ready ? "MJFsmResourceManifest" : "MJFsmResourceInit");
            return;
        }
        // Goes back to creating the downloader, not to the download itself, so the missing files
        // and the free storage are worked out anew.
        case MJEResourceOperation::TryDownloadWebFiles: Transition("MJFsmCreateDownloader"); return;
    }
    throw std::logic_error("not implemented: " + std::to_string(operation));
}

// Null before the package system is initialised or while the package has not been created; callers
// have to test for it.
engine::ResourcePackage* MJUpManager::package() const {
    return engine::PackageSystem::Initialized() ? engine::PackageSystem::TryGetPackage(MJPackageName) : nullptr;
}

void MJUpManager::Update() {
    if (_fsm) _fsm->Update();
}

void MJUpManager::Report(MJEResourceStates state) {
    Notification::Trigger(MJFsmEvents::StatesChange, {static_cast<int>(state)});
}

void MJUpManager::StartRoutine(engine::Routine routine) { StartCoroutine(std::move(routine)); }

// Picks the client's own entry and returns it when its "num" is above the running version. With
// clientId "C1" and version 2.4, {"C1":{"num":"2.5","tostore":"u","IsQZ":1}} gives url "u",
// forced, size 0 and an empty hash; a "num" of 2.4 gives nothing.
std::optional<MJUpManager::NewApp> MJUpManager::ParseVersionAnswer(const std::string& text, const std::string& clientId,
                                                                   float bundleVersion) {
    const auto json = engine::ParseJson(text);
    if (!json.is_object()) return std::nullopt;
    auto it = json.find(clientId);
    if (it == json.end() || !it->is_object()) return std::nullopt;
    const auto& c = *it;
    const float num = c.contains("num") ? ParseFloat(FieldText(c["num"])) : 0.0f;
    // A missing or unreadable "num" has become 0 by now, so it does not pass for an update to any
    // positive version. An entry without "tostore" is dropped too, as there would be no address to
    // offer.
    if (!(num > bundleVersion) || !c.contains("tostore")) return std::nullopt;
    NewApp app;
    app.url = FieldText(c["tostore"]);
    app.forced = c.contains("IsQZ") && ReadBool(c["IsQZ"]);
    // Size and hash are optional: when missing or of another type they become 0 and an empty text,
    // and the update is still offered.
    app.size = c.contains("size") && c["size"].is_number_integer() ? c["size"].get<int64_t>() : 0;
    app.sha256 = c.contains("sha256") && c["sha256"].is_string() ? c["sha256"].get<std::string>() : "";
    return app;
}

void MJUpManager::ApplyVersionAnswer(const std::string& text, const std::string& clientId, float bundleVersion) {
    const auto app = ParseVersionAnswer(text, clientId, bundleVersion);
    // Without a newer app the fields keep their values, so FoundNewApp is not reset here.
    if (!app) return;
    AppURL = app->url;
    FoundNewApp = true;
    IsSkep = app->forced;
    AppSize = app->size;
    AppSha256 = app->sha256;
    ApkUpController::Expect(AppURL, AppSize, AppSha256);
}

// Compares bytes needed with free space given as whole MiB. A need of 5242880 bytes (5 MiB) fails
// with "5", since the free space must be greater than the need, and passes with "6".
bool MJUpManager::CheckStorage(int64_t needBytes, const std::string& freeMiBText) {
    if (needBytes <= 0) return true;
    int64_t freeMiB = 0;
    const char* end = freeMiBText.data() + freeMiBText.size();
    auto [p, ec] = std::from_chars(freeMiBText.data(), end, freeMiB);
    // A text that is no whole number says nothing about the storage: the download is let through.
    if (ec != std::errc() || p != end || freeMiB < 0) return true;
    constexpr int64_t kMiB = 1048576;
    // Past this limit the multiplication below would overflow int64_t; that much space is enough
    // for any need.
    if (freeMiB > std::numeric_limits<int64_t>::max() / kMiB) return true;
    return freeMiB * kMiB > needBytes;
}

engine::Routine MJUpManager::InitPackage() {
    engine::PackageSystem::Initialize();
    auto* p = engine::PackageSystem::TryGetPackage(MJPackageName);
    if (!p) p = engine::PackageSystem::CreatePackage(MJPackageName);
    // This node can be entered again through HandleOperation; a package that is already
    // initialised goes straight on to the manifest step.
    if (p->InitializeStatus() != engine::EOperationStatus::Succeed) {
        // Both addresses keep the hall's one platform folder.
        auto params = PackageParameters(PlayMode, host().simulateManifestPath, GameDecryptionServices::kHallReadBufferSize, [] {
            return std::pair{HostRemoteServices::HostFolder(services::Configs::cdnurl(), services::Configs::cdnVer),
                             HostRemoteServices::HostFolder(services::Configs::cdnUrl2(), services::Configs::cdnVer)};
        });
        auto op = p->InitializeAsync(params);
        co_await *op;
        if (op->Status() != engine::EOperationStatus::Succeed) {
            // Shown as a manifest failure: its retry initialises the package again.
            MJDebug::LogError("初始化资源系统失败：" + op->Error());
            Notification::Trigger(MJFsmEvents::ManifestUpdateFailed);
            co_return;
        }
    }
    Transition("MJFsmResourceManifest");
}

engine::Routine MJUpManager::UpdateManifest() {
    auto* p = package();
    // Reached without a ready package when the flow is entered again early. The window's retry
    // then leads back to the initialisation.
    if (!p || p->InitializeStatus() != engine::EOperationStatus::Succeed) {
        Notification::Trigger(MJFsmEvents::ManifestUpdateFailed);
        co_return;
    }
    auto version = p->RequestPackageVersionAsync(true, kRequestTimeout);
    co_await *version;
    if (version->Status() != engine::EOperationStatus::Succeed) {
        MJDebug::LogWarning(version->Error());
        Notification::Trigger(MJFsmEvents::ManifestUpdateFailed);
        co_return;
    }
    // Asks for the manifest of exactly the version just received, which is why the two requests
    // run one after the other.
    auto manifest = p->UpdatePackageManifestAsync(version->PackageVersion(), true, kRequestTimeout);
    co_await *manifest;
    if (manifest->Status() != engine::EOperationStatus::Succeed) {
        MJDebug::LogWarning(manifest->Error());
        Notification::Trigger(MJFsmEvents::ManifestUpdateFailed);
        co_return;
    }
    // Saved after the manifest has arrived, so a failed update leaves the saved version as it was.
    manifest->SavePackageVersion();
    Transition("MJFsmCheckAppVersion");
}

void MJUpManager::CreateDownloader() {
    auto* p = package();
    // Asked for before the package was made (an early answer of the window): the manifest
    // step comes first.
    if (!p || p->InitializeStatus() != engine::EOperationStatus::Succeed) {
        Notification::Trigger(MJFsmEvents::ManifestUpdateFailed);
        return;
    }
    // Made without tags and used for its byte total alone; the downloader that does the work is
    // created below with three tags.
    const int64_t need = p->CreateResourceDownloader(99, 1, kDownloadTimeout)->TotalDownloadBytes();
    // Free space is asked for when there is something to download and the host has an entry for
    // it. Otherwise the text stays empty, which CheckStorage lets through.
    const std::string freeText = need > 0 && host().freeDiskSpace ? host().freeDiskSpace() : std::string();
    if (!CheckStorage(need, freeText)) {
        MJDebug::Log("Mobile free space = " + freeText + " MiB Download total bytes = " + std::to_string(need));
        Notification::Trigger(MJFsmEvents::LowStorageSpace);
        return;
    }
    AutoDownloader = p->CreateResourceDownloader({"base", "lua", "table"}, kDownloadParallel, kDownloadTries,
                                                 kDownloadTimeout);
    if (AutoDownloader->TotalDownloadCount() == 0) {
        // Reset here because the manager may pass this step more than once; a value left from an
        // earlier download would make StartGame restart the hall.
        IsDown = false;
        Transition("MJFsmResourceDone");
        return;
    }
    IsDown = true;
    // The machine now waits in this node. The download begins when the window answers with
    // BeginDownloadWebFiles.
    Notification::Trigger(MJFsmEvents::FoundUpdateFiles, {AutoDownloader->TotalDownloadBytes()});
}

engine::Routine MJUpManager::DownloadWebFiles() {
    // The local copy keeps this downloader alive while the coroutine is suspended, even if
    // CreateDownloader puts another one in AutoDownloader.
    auto downloader = AutoDownloader;
    if (!downloader) co_return;
    downloader->OnDownloadProgressCallback = [](int32_t, int32_t, int64_t totalBytes, int64_t currentBytes) {
        Notification::Trigger(MJFsmEvents::DownloadProgress, {currentBytes, totalBytes});
    };
    // Set before BeginDownload, so that no progress or result can come ahead of the callbacks.
    downloader->OnDownloadOverCallback = [](bool success) {
        if (!success) Notification::Trigger(MJFsmEvents::WebFileDownloadFailed);
    };
    downloader->BeginDownload();
    co_await *downloader;
    // After a failure the callback above has told the window, and the machine stays in this node
    // until TryDownloadWebFiles arrives.
    if (downloader->Status() == engine::EOperationStatus::Succeed) Transition("MJFsmResourceDone");
}

engine::Routine MJUpManager::ClearUnusedFiles() {
    if (auto* p = package(); OpenClearUnused && p) {
        auto op = p->ClearUnusedCacheFilesAsync();
        // After a download the loaded assets are dropped, so that the restarted hall does not go
        // on with objects loaded before the update. Without one they stay, as StartGame may keep
        // the hall as it is.
        if (IsDown) p->ForceUnloadAllAssets();
        co_await *op;
    }
    // The result of the clearing is not looked at: files left in the cache do not keep the game
    // from starting.
    Transition("MJFsmStartGame");
}

// Chooses between three ways: a first start loads everything, a return without a download goes
// straight to the login state with Lua still running, and a return after a download tears the hall
// down and loads it again.
void MJUpManager::StartGame() {
    services::GaManager::SendTecLog("BILOG_EVENT_MAIN_LOADING_1");
    auto* loading = LoadingManager::Instance();
    if (loading->isFirst) {
        StartRoutine(LoadingRoutine());
    } else if (!IsDown) {
        loading->isAbInitOk = true;
        Notification::Trigger(framework::Events::GAME_STATE_CHANGE, {static_cast<int>(framework::GameStates::LOGIN)});
    } else {
        // Lua's event handlers go before the restart closes Lua, so that no later event calls into
        // a closed state.
        Notification::ClearLuaAllEvent();
        // The routine waits a frame before its first step, so the release below is finished, with
        // Lua still open, before closeLua runs.
        StartRoutine(RestartRoutine());
        if (auto& release = host().releaseHall) release();
    }
}

engine::Routine MJUpManager::LoadingRoutine() {
    services::MJAsset::InitAsset();
    co_await engine::NextFrame{};
    // Lua is given the LoadingManager as its owner, not this manager.
    if (auto& start = host().startLua) start(*LoadingManager::Instance());
    co_await engine::NextFrame{};
    co_await engine::NextFrame{};
    if (auto& atlases = host().loadAtlases) atlases();
    services::GaManager::SendTecLog("BILOG_EVENT_MAIN_LOADING_6");
    LoadingManager::Instance()->isAbInitOk = true;
    if (auto* p = package()) {
        // UdVersion keeps its old value when the load fails. The text is read before the handle is
        // released, and the release happens in both cases.
        auto handle = p->LoadAssetSync<engine::TextAsset>(services::Configs::UpdateLocalABVersion());
        if (handle->Status() == engine::EOperationStatus::Succeed)
            services::Configs::UdVersion = handle->GetAssetObject<engine::TextAsset>()->text();
        handle->Release();
    }
    // Sent last, so listeners find isAbInitOk set and the version text already read.
    Notification::Trigger(MJFsmEvents::InitAssetBundleOk);
}

// Takes the old hall down one step per frame. Lua has to be closed before LoadingRoutine, because
// that routine starts it again.
engine::Routine MJUpManager::RestartRoutine() {
    co_await engine::NextFrame{};
    if (auto& looper = host().destroyLooper) looper();
    co_await engine::NextFrame{};
    if (auto& close = host().closeLua) close();
    co_await engine::NextFrame{};
    co_await LoadingRoutine();
    co_await engine::NextFrame{};
}

}  // namespace startup
