#include "startup/boot/ResourceWindow.h"

#include <stdexcept>

#include "fishing/foundation/core/GameLogger.h"
#include "fishing/foundation/core/Game.h"
#include "platform/assets/Prefab.h"
#include "platform/core/GameObject.h"
#include "platform/packages/AssetHandles.h"
#include "platform/packages/ResourcePackage.h"
#include "platform/ui/Button.h"
#include "platform/core/Transform.h"
#include "platform/ui/Text.h"
#include "startup/boot/ResMessageBoxMgr.h"
#include "startup/boot/ResourceWindowHelper.h"
#include "startup/ext/TransformExtension.h"
#include "startup/launcher/GameReload.h"
#include "startup/update/FsmManager.h"
#include "startup/update/ResourceEventMessages.h"

namespace startup {

using fishing::GameLogger;
using M = ResourceEventMessageDefine;

namespace {

engine::GameObject* Child(engine::GameObject* parent, const char* name) {
    auto* go = engine::GameObject::Create(name);
    go->transform()->SetParent(parent->transform(), false);
    return go;
}

// The panel's nodes when the scene brings none.
engine::GameObject* BuildLayout(engine::GameObject* window) {
    auto* root = Child(window, "bootLoading");
    Child(Child(root, "bootInfo"), "tips")->AddComponent<engine::Text>();
    Child(Child(root, "bootSlider"), "progress")->AddComponent<engine::Text>();
    return root;
}

engine::Text* TextAt(engine::GameObject* parent, const char* name) {
    if (!parent) return nullptr;
    auto* t = parent->transform()->Find(name);
    return t ? t->gameObject()->GetComponent<engine::Text>() : nullptr;
}

void Operate(EResourceOperation op) {
    if (auto* fsm = FsmManager::GetInstance()) fsm->HandleOperation(op);
}

}  // namespace

const char* ResourceWindow::StateName(EResourceStates state) {
    switch (state) {
        case EResourceStates::ApplicationInit: return "ApplicationInit";
        case EResourceStates::ResourceInit: return "ResourceInit";
        case EResourceStates::ResourceManifest: return "ResourceManifest";
        case EResourceStates::CheckAppVersion: return "CheckAppVersion";
        case EResourceStates::CreateDownloader: return "CreateDownloader";
        case EResourceStates::DownloadWebFiles: return "DownloadWebFiles";
        case EResourceStates::ClearUnusedFiles: return "ClearUnusedFiles";
        case EResourceStates::StartGame: return "StartGame";
    }
    throw std::logic_error(std::to_string(static_cast<int32_t>(state)));
}

void ResourceWindow::Awake() { Instance = this; }

void ResourceWindow::OnDestroy() {
    _eventGroup->RemoveAllListener();
    if (Instance == this) Instance = nullptr;
}

void ResourceWindow::Initialize() {
    engine::Transform* found = BFSearch(transform(), "bootLoading");
    engine::GameObject* root = found ? found->gameObject() : BuildLayout(gameObject());
    _bootRoot = root;
    root->SetActive(true);
    auto* info = root->transform()->Find("bootInfo");
    auto* slider = root->transform()->Find("bootSlider");
    _bootInfoRoot = info ? info->gameObject() : nullptr;
    _bootSliderRoot = slider ? slider->gameObject() : nullptr;
    if (_bootSliderRoot) _bootSliderRoot->SetActive(false);
    _bootTips = TextAt(_bootInfoRoot.get(), "tips");
    _progress = TextAt(_bootSliderRoot.get(), "progress");
    if (_bootTips) _bootTips->set_text("");
    if (_progress) _progress->set_text("");
    _sliderValue = 0;
    if (!GameReload::_reloading) ResourceWindowHelper::InitLang();

    _eventGroup->RemoveAllListener();
    auto& g = *_eventGroup;
    g.AddListener<M::StatesChange>([this](const M::StatesChange& m) {
        const char* name = StateName(m.CurrentStates);
        GameLogger::Log(std::string("Update state change：") + name);
        if (_bootTips) _bootTips->set_text(ResourceWindowHelper::GetLang(name));
        if (m.CurrentStates == EResourceStates::DownloadWebFiles && _bootSliderRoot) _bootSliderRoot->SetActive(true);
    });
    g.AddListener<M::ManifestUpdateSteps>([this](const M::ManifestUpdateSteps& m) {
        if (auto& report = FsmManager::host().report) report(124003, {{"proj_param01", "steps" + std::to_string(m.Steps)}});
        if (_bootTips) _bootTips->set_text(ResourceWindowHelper::GetLang("ManifestUpdateSteps", engine::Value(int64_t(m.Steps))));
    });
    g.AddListener<M::FoundNewApp>([this](const M::FoundNewApp& m) {
        GameLogger::Log(std::string("发现了新的APP：") + (m.ForceInstall ? "True" : "False") + " URL：" + m.InstallURL);
        _froceUpdate = m.ForceInstall;
        _installURL = m.InstallURL;
        StartCoroutine(ShowForceUpdateWindow(false));
    });
    g.AddListener<M::FoundUpdateFiles>(
        [](const M::FoundUpdateFiles&) { Operate(EResourceOperation::BeginDownloadWebFiles); });
    g.AddListener<M::DownloadProgress>([this](const M::DownloadProgress& m) {
        _sliderValue = m.TotalDownloadSizeBytes > 0
                           ? static_cast<float>(m.CurrentDownloadSizeBytes) / static_cast<float>(m.TotalDownloadSizeBytes)
                           : 0.0f;
        if (_bootTips)
            _bootTips->set_text(ResourceWindowHelper::GetLang(
                "DownloadProgress", engine::Value(ResourceWindowHelper::SizeMiB(m.TotalDownloadSizeBytes))));
        if (_progress)
            _progress->set_text(std::to_string(m.CurrentDownloadSizeBytes) + "/" +
                                std::to_string(m.TotalDownloadSizeBytes));
    });
    g.AddListener<M::ClearCacheProgress>([this](const M::ClearCacheProgress& m) {
        if (_bootTips)
            _bootTips->set_text(ResourceWindowHelper::GetLang("StartGame") + " (" + std::to_string(m.Progress) + "%)");
    });
    g.AddListener<M::ResourceInitFailed>([this](const M::ResourceInitFailed&) {
        ShowBox(ResourceWindowHelper::GetLang("ResourceInitFailed"), EResourceOperation::TryInitResource);
    });
    g.AddListener<M::ManifestUpdateFailed>([this](const M::ManifestUpdateFailed&) {
        GameLogger::LogWarning("请求游戏资源清单失败，请检查网络状态");
        ShowBox(ResourceWindowHelper::GetLang("ManifestUpdateFailed"), EResourceOperation::TryUpdateManifest);
    });
    g.AddListener<M::WebFileDownloadFailed>([this](const M::WebFileDownloadFailed& m) {
        GameLogger::LogWarning("文件下载失败 : " + m.Name);
        ShowBox(ResourceWindowHelper::GetLang("WebFileDownloadFailed"), EResourceOperation::TryDownloadWebFiles);
    });
    // The retry checks the storage again, so freeing storage lets the start-up go on.
    g.AddListener<M::LowStorageSpace>([this](const M::LowStorageSpace&) {
        ShowBox(ResourceWindowHelper::GetLang("LowStorageSpace"), EResourceOperation::TryDownloadWebFiles);
    });
}

engine::Routine ResourceWindow::ShowForceUpdateWindow(bool delayShow) {
    if (delayShow) co_await engine::WaitForSeconds{0.5f};
    for (int attempt = 1; !_updateObj; ++attempt) {
        auto* fish = engine::PackageSystem::Initialized()
                         ? engine::PackageSystem::TryGetPackage(fishing::Game::FishPackageName)
                         : nullptr;
        engine::Prefab* prefab = nullptr;
        std::shared_ptr<engine::AssetHandle> handle;
        ++_panelLoads;
        if (fish) {
            handle = fish->LoadAssetAsync<engine::Prefab>(kUpdatePanel);
            co_await *handle;
            prefab = handle->GetAssetObject<engine::Prefab>();
        }
        if (prefab) {
            auto* panel = engine::Instantiate(*prefab, transform(), false);
            _updateObj = panel;
            // The two nodes act as buttons whether or not the panel's template gave them one
            // (adding one may replace the node's transform, so only the object is kept).
            auto button = [](engine::GameObject* go) {
                auto* b = go->GetComponent<engine::Button>();
                return b ? b : go->AddComponent<engine::Button>();
            };
            if (auto* jump = BFSearch(panel->transform(), "jump"))
                button(jump->gameObject())->onClick.AddListener([this] { OnClickUpdate(); });
            if (auto* found = BFSearch(panel->transform(), "close")) {
                engine::GameObject* close = found->gameObject();
                button(close)->onClick.AddListener([this] { OnClickClose(); });
                close->SetActive(!_froceUpdate);
            }
            break;
        }
        if (attempt >= kPanelTries) {
            GameLogger::LogError(std::string("the update panel did not load after ") + std::to_string(attempt) +
                                 " tries: " + kUpdatePanel);
            co_return;
        }
        co_await engine::WaitForSeconds{kPanelRetryDelay};
    }
    _updateObj->SetActive(true);
}

void ResourceWindow::OnClickUpdate() {
    StartCoroutine(ShowForceUpdateWindow(true));
    if (openURL) {
        openURL(_installURL);
    } else {
        GameLogger::Log("install page: " + _installURL);
    }
    if (_updateObj) _updateObj->SetActive(false);
}

void ResourceWindow::OnClickClose() {
    Operate(EResourceOperation::TryDownloadWebFiles);
    if (_updateObj) _updateObj->SetActive(false);
}

void ResourceWindow::ShowBox(const std::string& content, EResourceOperation retry) {
    ResMessageBoxMgr::ShowMessageBox(content, transform(), [retry] { Operate(retry); });
}

}  // namespace startup
