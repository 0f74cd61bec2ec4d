/*
 * Leads the fishing client from its first settings to the login scene through a chain of named
 * states. Entering a state calls one step of FsmManager; the steps that wait are coroutines, and a
 * step that succeeds names the next state. A step that fails sends a message and ends, so the
 * machine rests in its state until HandleOperation moves it on. It rests in the same way when
 * files to download were found. SDK, scene loading and reports are reached through the replaceable
 * functions of Host.
 */
#include "startup/update/FsmManager.h"

#include <limits>
#include <regex>
#include <stdexcept>

#include "fishing/battle/actions/GActionManager.h"
#include "fishing/battle/geometry/Position.h"
#include "fishing/battle/net/NetCenter.h"
#include "fishing/battle/routes/FishType.h"
#include "fishing/battle/routes/Path.h"
#include "fishing/battle/routes/Track.h"
#include "fishing/battle/scene/BattleManagers.h"
#include "fishing/battle/scene/GameView.h"
#include "fishing/foundation/assets/Asset.h"
#include "fishing/foundation/assets/PackageSystemAssets.h"
#include "fishing/foundation/core/Game.h"
#include "fishing/foundation/core/GameLogger.h"
#include "fishing/foundation/core/Global.h"
#include "fishing/foundation/sdk/SdkHost.h"
#include "framework/hooks/HookSlot.h"
#include "platform/core/GameObject.h"
#include "platform/instances/GameObjectPoolManager.h"
#include "platform/packages/PackageOperations.h"
#include "platform/packages/ResourceDownloaderOperation.h"
#include "platform/packages/ResourcePackage.h"
#include "startup/boot/ResMessageBoxMgr.h"
#include "startup/boot/ResourceWindow.h"
#include "startup/hotupdate/ILRManager.h"
#include "startup/launcher/GameLauncher.h"
#include "startup/update/PackageServices.h"
#include "startup/update/ResourceEventMessages.h"

namespace startup {

using fishing::GameLogger;
using Dispatch = ResourceEventDispatcher;

void ResourceEventDispatcher::SendWebFileDownloadFailedMsg(const std::string& fileName, const std::string& error) {
    // The reason for the failure goes to the log alone; the message carries just the file name.
    GameLogger::LogError("download failed : " + fileName + " : " + error);
    engine::MessageBus::Send(M::WebFileDownloadFailed{fileName});
}

namespace {

struct HostTag {};
// The flag tells an untouched slot from a filled one, so host() puts the default functions in once
// and later replacements stay.
struct HostSlot {
    bool set = false;
    FsmManager::Host host;
};

constexpr int kEventManifest = 124002;
constexpr int kEventFreeSpaceLack = 120222;

// Nodes are owned by the machine, and the machine by the FsmManager, so the reference to the owner
// holds for a node's whole life. The name is kept as a bare pointer and must outlive the node;
// string literals do.
class Node : public IStateNode {
public:
    Node(FsmManager& owner, const char* name) : owner_(owner), name_(name) {}
    std::string_view Name() const override { return name_; }

protected:
    FsmManager& owner_;
    const char* name_;
};

// A node that reports its state on entry and then runs one step of the owner.
template <EResourceStates State>
class ReportingNode : public Node {
public:
    using Node::Node;
    void OnEnter() override {
        // Sent before Work(), which may change the state before it returns, as FsmCheckAppVersion
        // does. In the other order the window would hear of the next state first and end up
        // showing the older one.
        Dispatch::SendStepsChangeMsg(State);
        Work();
    }

protected:
    virtual void Work() = 0;
};

class FsmPrepare final : public Node {
public:
    explicit FsmPrepare(FsmManager& o) : Node(o, "FsmPrepare") {}
    void OnEnter() override {
        // Has to finish before the packages are initialised, since their host addresses are built
        // from the values set here.
        owner_.Prepare();
        machine_->ChangeState("FsmResourceInit");
    }
};

class FsmResourceInit final : public ReportingNode<EResourceStates::ResourceInit> {
public:
    explicit FsmResourceInit(FsmManager& o) : ReportingNode(o, "FsmResourceInit") {}
    void Work() override { owner_.StartRoutine(owner_.InitPackages()); }
};

class FsmResourceManifest final : public ReportingNode<EResourceStates::ResourceManifest> {
public:
    explicit FsmResourceManifest(FsmManager& o) : ReportingNode(o, "FsmResourceManifest") {}
    void Work() override { owner_.StartRoutine(owner_.UpdateManifests()); }
};

class FsmCheckAppVersion final : public ReportingNode<EResourceStates::CheckAppVersion> {
public:
    explicit FsmCheckAppVersion(FsmManager& o) : ReportingNode(o, "FsmCheckAppVersion") {}
    void Work() override { machine_->ChangeState("FsmCreateDownloader"); }
};

class FsmCreateDownloader final : public ReportingNode<EResourceStates::CreateDownloader> {
public:
    explicit FsmCreateDownloader(FsmManager& o) : ReportingNode(o, "FsmCreateDownloader") {}
    void Work() override { owner_.CreateDownloaders(); }
};

class FsmDownloadWebFiles final : public ReportingNode<EResourceStates::DownloadWebFiles> {
public:
    explicit FsmDownloadWebFiles(FsmManager& o) : ReportingNode(o, "FsmDownloadWebFiles") {}
    void Work() override { owner_.StartRoutine(owner_.DownloadWebFiles()); }
};

// Both ways through the download meet here: nothing to fetch, and everything fetched. No state
// message is sent.
class FsmResourceDone final : public Node {
public:
    explicit FsmResourceDone(FsmManager& o) : Node(o, "FsmResourceDone") {}
    void OnEnter() override { machine_->ChangeState("FsmClearUnusedFiles"); }
};

class FsmClearUnusedFiles final : public ReportingNode<EResourceStates::ClearUnusedFiles> {
public:
    explicit FsmClearUnusedFiles(FsmManager& o) : ReportingNode(o, "FsmClearUnusedFiles") {}
    void Work() override { owner_.StartRoutine(owner_.ClearUnusedFiles()); }
    // Runs each frame while the clearing coroutine waits, which is how the percentage moves on
    // screen in the meantime.
    void OnUpdate() override { owner_.PollClearProgress(); }
};

class FsmStartGame final : public ReportingNode<EResourceStates::StartGame> {
public:
    explicit FsmStartGame(FsmManager& o) : ReportingNode(o, "FsmStartGame") {}
    void Work() override { owner_.StartRoutine(owner_.StartGame()); }
};

// The battle layer's part of the game start: its managers, its start steps and pump steps.
void InstallBattle() {
    fishing::BattleManagers::Install();
    fishing::GActionManager::InstallPumpStep();
    // The steps are told apart by position, so the empty sound entry has to stay for the report
    // function to keep its place.
    fishing::Global::InstallStartSteps({
        [] { fishing::Position::Init(); },
        [] {
            fishing::FishType::Init();
            fishing::Path::Init();
            fishing::Track::Init();
        },
        [] { fishing::NetCenter::InstallPumpStep(); },
        nullptr,  // the client has no fishing sound system yet
        [](int eventId, const std::vector<std::pair<std::string, std::string>>& fields) {
            if (auto& report = FsmManager::host().report) report(eventId, fields);
        },
    });
    // Asked at the time of use: with no FsmManager alive the answer is false, otherwise the
    // current value of EnableGameObjectPool counts.
    fishing::GameView::poolSwitch() = [] {
        auto* fsm = FsmManager::Instance();
        return fsm && fsm->EnableGameObjectPool;
    };
}

fishing::SDKInterface* Sdk() { return fishing::SdkHost::Instance()->sdkInterface(); }

// The functions used unless someone replaces them. Without an SDK the addresses are empty, which
// Prepare takes as "keep the present ones", and the free space is -1, which CheckStorage takes as
// unknown and lets pass.
FsmManager::Host DefaultHost() {
    FsmManager::Host h;
    h.serverUrl = [] { return Sdk() ? Sdk()->GetServerUrl() : std::string(); };
    h.cdnUrl = [] { return Sdk() ? Sdk()->GetCdnUrl() : std::string(); };
    h.freeSpace = [] { return Sdk() ? Sdk()->GetDeviceAvailableSpace() : int64_t(-1); };
    // The order matters: the asset layer and the battle layer's start steps are in place before
    // Global starts the game. The result comes from the hot-update host and decides whether the
    // login scene is loaded.
    h.startGame = [] {
        ILRManager* hotHost = ILRManager::Create();
        fishing::Asset::InitAsset();
        InstallBattle();
        fishing::Global::inst()->StartGame();
        return hotHost->StartGame();
    };
    h.showMessage = [](const std::string& text) {
        // The box is still requested when there is no canvas, then with no parent.
        auto* canvas = engine::GameObject::Find("main_canvas");
        ResMessageBoxMgr::ShowMessageBox(text, canvas ? canvas->transform() : nullptr, nullptr);
    };
    h.loadScene = [](const std::string& scene) { GameLauncher::LoadScene(scene); };
    h.initWindow = [] {
        if (auto* window = ResourceWindow::Instance) window->Initialize();
    };
    return h;
}

}  // namespace

// Returns a reference, so a caller can replace single functions and leave the others. The defaults
// go in at the first call and therefore cannot overwrite a replacement made through this
// reference.
FsmManager::Host& FsmManager::host() {
    auto& slot = framework::HookSlot<HostTag, HostSlot>();
    if (!slot.set) {
        slot.host = DefaultHost();
        slot.set = true;
    }
    return slot.host;
}

FsmManager* FsmManager::Create(const CreateParameters& p) {
    // The parameters are ignored when an instance exists; its PlayMode stays as first set.
    if (auto* existing = GetInstance()) return existing;
    engine::SingletonRegistry::Initialize();
    return engine::SingletonRegistry::CreateSingleton<FsmManager>(kFishingInstances, p);
}

void FsmManager::OnCreate(const CreateParameters& p) {
    PlayMode = p.PlayMode;
    // Only registers the nodes; nothing is entered until Run. ChangeState finds them by name, so a
    // name given to a node must match the strings used for transitions.
    _fsm = std::make_unique<NodeMachine>();
    _fsm->AddNode(std::make_unique<FsmPrepare>(*this));
    _fsm->AddNode(std::make_unique<FsmResourceInit>(*this));
    _fsm->AddNode(std::make_unique<FsmResourceManifest>(*this));
    _fsm->AddNode(std::make_unique<FsmCheckAppVersion>(*this));
    _fsm->AddNode(std::make_unique<FsmCreateDownloader>(*this));
    _fsm->AddNode(std::make_unique<FsmDownloadWebFiles>(*this));
    _fsm->AddNode(std::make_unique<FsmResourceDone>(*this));
    _fsm->AddNode(std::make_unique<FsmClearUnusedFiles>(*this));
    _fsm->AddNode(std::make_unique<FsmStartGame>(*this));
}

void FsmManager::Run() {
    // A second call does nothing, which keeps a running start-up from being thrown back to
    // FsmPrepare.
    if (_isRun || !_fsm) return;
    _isRun = true;
    _fsm->Run("FsmPrepare");
}

void FsmManager::Transition(const std::string& nodeName) {
    if (_fsm) _fsm->ChangeState(nodeName);
}

// Turns the player's answer to a message into a state change. A retry after a failed download goes
// to FsmCreateDownloader and not straight to the download, so the files still needed and the free
// space are worked out again.
void FsmManager::HandleOperation(int operation) {
    switch (static_cast<EResourceOperation>(operation)) {
        case EResourceOperation::SelectLangOK: Transition("FsmResourceInit"); return;
        case EResourceOperation::BeginDownloadWebFiles: Transition("FsmDownloadWebFiles"); return;
        case EResourceOperation::TryInitResource: Transition("FsmResourceInit"); return;
        case EResourceOperation::TryUpdateManifest: Transition("FsmResourceManifest"); return;
        case EResourceOperation::TryDownloadWebFiles: Transition("FsmCreateDownloader"); return;
    }
    // Reached by numbers that match none of the cases, because a cast from int accepts any value
    // the enum's type can hold.
    throw std::logic_error(std::to_string(operation));
}

void FsmManager::OnUpdate() {
    if (_fsm) _fsm->Update();
}

void FsmManager::StartRoutine(engine::Routine routine) { StartCoroutine(std::move(routine)); }

// Splits an address into base and version. The first group is greedy and takes everything up to
// the slash before the version: a path ending in /res/5.71/android gives a base ending in /res/
// and the version 5.71. Without a match both outputs stay untouched.
bool FsmManager::ParseCdnUrl(const std::string& url, std::string& base, std::string& version) {
    static const std::regex pattern("(https?://.*/)([^/]+)/(android|ios|mac|windows|openharmony)/?");
    std::smatch m;
    if (!std::regex_search(url, m, pattern)) return false;
    base = m[1].str();
    version = m[2].str();
    return true;
}

// Nothing to fetch passes, and so does a negative free space, which means unknown. Otherwise there
// must be more room than needed: 100 bytes free for 100 bytes fails, 101 passes.
bool FsmManager::CheckStorage(int64_t needBytes, int64_t freeBytes) {
    if (needBytes <= 0 || freeBytes < 0) return true;
    return freeBytes > needBytes;
}

// Built from the globals at each call, so a call made before Prepare would give the folder of the
// earlier settings.
std::string FsmManager::GetHostServerURL() {
    return HostRemoteServices::FishHostFolder(fishing::Global::cdnUrl1, fishing::Global::cdnVer);
}

std::string FsmManager::GetHostServerFallbackURL() {
    return HostRemoteServices::FishHostFolder(fishing::Global::cdnUrl2, fishing::Global::cdnVer);
}

// Takes the server and CDN addresses from the host. An empty answer, or a CDN address that cannot
// be split, leaves the globals as they were, and the start-up goes on with those.
void FsmManager::Prepare() {
    const std::string server = host().serverUrl ? host().serverUrl() : std::string();
    if (!server.empty()) {
        fishing::Global::sdkUrl = fishing::Global::srvUrl = server;
        GameLogger::Log("SER Tools : server url = " + server);
    } else {
        GameLogger::Log("SER Tools : server url group is null or empty");
    }
    const std::string cdn = host().cdnUrl ? host().cdnUrl() : std::string();
    if (cdn.empty()) {
        GameLogger::Log("CDN Tools : cdn url group is null or empty");
    } else {
        std::string base, version;
        if (ParseCdnUrl(cdn, base, version)) {
            // One address serves for both, so main and fallback name the same folder after a
            // successful split.
            fishing::Global::cdnUrl1 = fishing::Global::cdnUrl2 = base;
            fishing::Global::cdnVer = version;
            GameLogger::Log("CDN Tools : cdn url = " + base);
            GameLogger::Log("CDN Tools : cdn ver = " + version);
        } else {
            GameLogger::LogError("CDN Tools : cdn url format error : " + cdn);
        }
    }
    if (auto& init = host().initWindow) init();
}

std::shared_ptr<engine::InitializeParameters> FsmManager::Parameters() const {
    // The function is called later by its receiver and reads the addresses at that moment; it also
    // notes them in GameLauncher. It holds this, so the manager must outlive the parameters.
    return PackageParameters(PlayMode, host().simulateManifestPath, kReadBufferSize, [this] {
        const std::string main = GetHostServerURL(), fallback = GetHostServerFallbackURL();
        GameLauncher::DefaultHostServer = main;
        GameLauncher::FallbackHostServer = fallback;
        return std::pair{main, fallback};
    });
}

// Reports its result through the reference, which must stay valid until the routine ends;
// InitPackages keeps the flag in its own frame and awaits the call. A package that is already
// initialised counts as success at once, so after a failure of the second package a retry passes
// over the first.
engine::Routine FsmManager::InitPackage(const char* name, bool& succeeded) {
    succeeded = false;
    engine::PackageSystem::Initialize();
    auto* p = engine::PackageSystem::TryGetPackage(name);
    if (!p) p = engine::PackageSystem::CreatePackage(name);
    if (p->InitializeStatus() == engine::EOperationStatus::Succeed) {
        succeeded = true;
        co_return;
    }
    auto op = p->InitializeAsync(Parameters());
    co_await *op;
    if (op->Status() != engine::EOperationStatus::Succeed) {
        GameLogger::LogError("初始化资源系统失败：" + op->Error());
        // No state change follows: the machine stays in FsmResourceInit until the player asks for
        // another try.
        Dispatch::SendResourceInitFailedMsg();
        co_return;
    }
    succeeded = true;
}

engine::Routine FsmManager::InitPackages() {
    bool ok = false;
    co_await InitPackage(fishing::Game::BasePackageName, ok);
    if (!ok) co_return;
    co_await InitPackage(fishing::Game::FishPackageName, ok);
    if (!ok) co_return;
    // Done only with both packages ready, since the asset layer and the object pool draw on them.
    // A failure above returns before anything is installed.
    fishing::PackageSystemAssets::Install();
    engine::GameObjectPoolManager::Initialize();
    engine::GameObjectPoolManager::CreateSpawner(fishing::Game::FishPackageName);
    Transition("FsmResourceManifest");
}

// Fetches the version number, then the manifest of that version. A package that is not ready, a
// failed version request and a failed manifest each send the same message and leave succeeded
// false.
engine::Routine FsmManager::UpdatePackage(const char* name, bool& succeeded) {
    succeeded = false;
    auto* p = engine::PackageSystem::Initialized() ? engine::PackageSystem::TryGetPackage(name) : nullptr;
    if (!p || p->InitializeStatus() != engine::EOperationStatus::Succeed) {
        GameLogger::LogWarning(std::string(name) + " is not initialised");
        Dispatch::SendManifestUpdateFailedMsg();
        co_return;
    }
    auto version = p->RequestPackageVersionAsync(true, kRequestTimeout);
    co_await *version;
    if (version->Status() != engine::EOperationStatus::Succeed) {
        GameLogger::LogWarning(version->Error());
        Dispatch::SendManifestUpdateFailedMsg();
        co_return;
    }
    auto manifest = p->UpdatePackageManifestAsync(version->PackageVersion(), true, kRequestTimeout);
    co_await *manifest;
    const bool ok = manifest->Status() == engine::EOperationStatus::Succeed;
    // Reported before the branch, so success and failure are both recorded; a failed version
    // request returns earlier and gives no such report.
    if (auto& report = host().report) report(kEventManifest, {{"proj_param01", ok ? "succeed" : "failed"}});
    if (!ok) {
        GameLogger::LogWarning(manifest->Error());
        Dispatch::SendManifestUpdateFailedMsg();
        co_return;
    }
    // Saved only now, because a version recorded without its manifest would point later starts at
    // something that was never loaded.
    manifest->SavePackageVersion();
    succeeded = true;
}

engine::Routine FsmManager::UpdateManifests() {
    if (auto& report = host().report) report(kEventManifest, {{"proj_param01", "begining"}});
    bool ok = false;
    co_await UpdatePackage(fishing::Game::BasePackageName, ok);
    if (!ok) co_return;
    // The fish package is tried only after the base package. A retry enters the state anew and
    // begins with the base package again.
    co_await UpdatePackage(fishing::Game::FishPackageName, ok);
    if (!ok) co_return;
    Transition("FsmCheckAppVersion");
}

// Works out what must be fetched and whether it fits, then either skips the download or announces
// it. It does not begin the download itself.
void FsmManager::CreateDownloaders() {
    auto* base = engine::PackageSystem::Initialized()
                     ? engine::PackageSystem::TryGetPackage(fishing::Game::BasePackageName)
                     : nullptr;
    auto* fish = engine::PackageSystem::Initialized()
                     ? engine::PackageSystem::TryGetPackage(fishing::Game::FishPackageName)
                     : nullptr;
    if (!base || !fish || base->InitializeStatus() != engine::EOperationStatus::Succeed ||
        fish->InitializeStatus() != engine::EOperationStatus::Succeed) {
        // Asked for before the packages were made: their initialisation comes first.
        Dispatch::SendResourceInitFailedMsg();
        return;
    }
    // The downloaders come first: the storage needed is what they will fetch, not every file
    // the fish package is missing.
    auto baseDl = base->CreateResourceDownloader(kDownloadParallel, kDownloadTries, kDownloadTimeout);
    auto fishDl = fish->CreateResourceDownloader({"base", "login", "game"}, kDownloadParallel, kDownloadTries,
                                                 kDownloadTimeout);
    const int64_t need = baseDl->TotalDownloadBytes() + fishDl->TotalDownloadBytes();
    // With nothing to fetch, the free space is not even asked for. An unset host function counts
    // as unknown space.
    if (need > 0) {
        const int64_t free = host().freeSpace ? host().freeSpace() : -1;
        if (free >= 0) {
            GameLogger::Log("Mobile free space = " + std::to_string(free) +
                            " Download total bytes = " + std::to_string(need));
        }
        if (!CheckStorage(need, free)) {
            if (auto& report = host().report)
                report(kEventFreeSpaceLack, {{"FreeSpace", std::to_string(free)}, {"NeedSpace", std::to_string(need)}});
            Dispatch::SendLowStorageSpaceMsg();
            // Leaves before the members are assigned, so BaseDownloader and FishDownloader keep
            // what they held.
            return;
        }
    }
    BaseDownloader = std::move(baseDl);
    FishDownloader = std::move(fishDl);
    const int32_t count = BaseDownloader->TotalDownloadCount() + FishDownloader->TotalDownloadCount();
    if (count == 0) {
        GameLogger::Log("Not found update web files.");
        Transition("FsmResourceDone");
        return;
    }
    GameLogger::Log("Found update web files : " + std::to_string(count) + " = " + std::to_string(need));
    // The machine now waits: the download begins when BeginDownloadWebFiles arrives at
    // HandleOperation.
    Dispatch::SendFoundUpdateFilesMsg(count, need);
}

// Takes the pointer by value, so the coroutine keeps its downloader alive even if
// CreateDownloaders replaces the member meanwhile. A missing or empty downloader is a success,
// which lets the chain go on when just one package has files to fetch.
engine::Routine FsmManager::Download(std::shared_ptr<engine::ResourceDownloaderOperation> downloader,
                                     bool& succeeded) {
    succeeded = true;
    if (!downloader || downloader->TotalDownloadCount() == 0) co_return;
    // Both callbacks are set before the start, so that no early error or progress goes unreported.
    downloader->OnDownloadErrorCallback = &ResourceEventDispatcher::SendWebFileDownloadFailedMsg;
    downloader->OnDownloadProgressCallback = &ResourceEventDispatcher::SendDownloadProgressMsg;
    downloader->BeginDownload();
    co_await *downloader;
    succeeded = downloader->Status() == engine::EOperationStatus::Succeed;
}

engine::Routine FsmManager::DownloadWebFiles() {
    bool ok = false;
    co_await Download(BaseDownloader, ok);
    // A failure ends the routine without a further message; the failed files were announced
    // through the error callback. The fish files are not begun in that case.
    if (!ok) co_return;
    co_await Download(FishDownloader, ok);
    if (!ok) co_return;
    Transition("FsmResourceDone");
}

engine::Routine FsmManager::ClearUnusedFiles() {
    auto* fish = engine::PackageSystem::Initialized()
                     ? engine::PackageSystem::TryGetPackage(fishing::Game::FishPackageName)
                     : nullptr;
    if (OpenClearUnused && fish) {
        // Limits the work done per frame, so that frames keep running and the percentage can be
        // shown. The limit is for the clearing alone and is lifted afterwards.
        engine::PackageSystem::SetOperationSystemMaxTimeSlice(kClearTimeSliceMs);
        _op = fish->ClearUnusedCacheFilesAsync();
        // No percentage equals -1, so the first poll sends its value even if it is 0.
        _lastProgress = -1;
        // A local copy keeps the operation alive over the wait, independent of the member that the
        // polling reads.
        auto op = _op;
        co_await *op;
        // The last change may fall between two frame updates, so the final value is sent here,
        // before the reset that ends the polling.
        PollClearProgress();
        _op.reset();
        engine::PackageSystem::SetOperationSystemMaxTimeSlice(std::numeric_limits<int64_t>::max());
    }
    // Also reached when clearing is switched off or the package is missing: the game start does
    // not depend on it.
    Transition("FsmStartGame");
}

void FsmManager::PollClearProgress() {
    if (!_op) return;
    // The cast cuts off the fraction, so 0.407 becomes 40. Equal values are dropped, and a frame
    // without a new whole percent sends nothing.
    const auto p = static_cast<int32_t>(_op->Progress() * 100);
    if (p == _lastProgress) return;
    _lastProgress = p;
    Dispatch::SendClearCacheProgressMsg(p);
}

engine::Routine FsmManager::StartGame() {
    co_await engine::WaitForSeconds{0.1f};
    // An unset function counts as started, so the login scene still follows. If the start is
    // refused, the scene is not loaded and the player gets a message, provided the host can show
    // one.
    const bool started = host().startGame ? host().startGame() : true;
    if (started) {
        if (auto& load = host().loadScene) load("login");
    } else if (auto& show = host().showMessage) {
        show("正式版本请使用Release版本的程序集！");
    }
}

}  // namespace startup
