#include "startup/apk/ApkUpController.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "framework/events/Notification.h"
#include "framework/logging/MJDebug.h"
#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/packages/Sha256.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/web/WebRequest.h"
#include "services/config/Configs.h"
#include "services/lua/GameInterface.h"
#include "services/native/NativeManager.h"

namespace startup {

namespace fs = std::filesystem;
using framework::MJDebug;
using framework::Notification;

namespace {

struct Expectation {
    std::string url;
    int64_t size = 0;
    std::string sha256;
};
Expectation g_expected;

// Runs one download across frames, reporting progress every frame.
class ApkDownload : public engine::MonoBehaviour {
    ENGINE_COMPONENT(ApkDownload, "ApkDownload")
public:
    void Begin(const std::string& url, const std::string& path) {
        url_ = url;
        path_ = path;
        partial_ = path + ".temp";
        request_ = engine::WebRequest::Get(url);
        request_->ResumeDownloadToFile(partial_);
        request_->SetMaxBodyBytes(ApkUpController::kMaxPackageBytes);
        request_->Send();
    }
    void Update() override {
        if (!request_) return;
        const std::string name = fs::path(path_).filename().string();
        if (!request_->isDone()) {
            ApkUpController::OnProgress(name, request_->downloadProgress());
            return;
        }
        const bool ok = !request_->HasError();
        if (!ok) MJDebug::LogWarning("app package download failed: " + request_->error());
        request_.reset();
        std::error_code ec;
        if (ok) fs::rename(partial_, path_, ec);
        const bool success = ok && !ec;
        engine::Destroy(gameObject());
        ApkUpController::OnFinish(success ? path_ : name, success);
    }
    void OnDestroy() override {
        if (request_) request_->Abort();
    }

private:
    std::string url_, path_, partial_;
    std::unique_ptr<engine::WebRequest> request_;
};

bool g_resetHooked = false;

}  // namespace

std::string ApkUpController::downpath() { return engine::Application::persistentDataPath() + "/apk"; }
std::string ApkUpController::DownTempPath() { return engine::Application::persistentDataPath() + "/Temp"; }

std::string ApkUpController::VersionText() {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.4f", static_cast<double>(services::Configs::bundleVersion));
    return buf;
}

void ApkUpController::Expect(const std::string& url, int64_t size, const std::string& sha256) {
    g_expected = {url, size, sha256};
}

void ApkUpController::Reset() {
    isDnLoading = false;
    apk_path.clear();
    g_expected = {};
}

void ApkUpController::InitAwake() {
    if (!g_resetHooked) {
        g_resetHooked = true;
        engine::Engine::AddResetHook([] { Reset(); });
    }
    const std::string current = VersionText();
    // Called at boot, before the start-up machine runs: a settings store that fails (a full
    // data folder) leaves the old download where it is, and the boot goes on.
    try {
        const std::string stored = engine::PlayerPrefs::GetString("APK_VERSION", current);
        if (stored == current) return;
        std::error_code ec;
        fs::remove_all(DownTempPath(), ec);
        engine::PlayerPrefs::SetString("APK_VERSION", current);
        engine::PlayerPrefs::SetString("APK_PATH", "");
    } catch (const std::runtime_error& e) {
        MJDebug::LogWarning(std::string("app package record not updated: ") + e.what());
    }
}

std::string ApkUpController::SafeFileName(const std::string& url) {
    std::string path = url.substr(0, url.find_first_of("?#"));
    const size_t slash = path.find_last_of('/');
    std::string last = slash == std::string::npos ? path : path.substr(slash + 1);
    std::string out;
    for (char c : last)
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '_')
            out += c;
    if (out.empty() || out.find_first_not_of('.') == std::string::npos) return "app.apk";
    return out;
}

void ApkUpController::StartDown(const std::optional<std::string>& cdnUrl) {
    std::string url = cdnUrl ? *cdnUrl : engine::PlayerPrefs::GetString("APK_PATH", "");
    if (url.empty()) return;
    if (isDnLoading) {
        if (!cdnUrl) return;
        try {
            if (blackTip) blackTip(kBusyTip);
            else services::GameInterface::Instance()->ShowBlackTip(kBusyTip);
        } catch (const std::exception& e) {
            MJDebug::LogWarning(std::string("app package busy tip not shown: ") + e.what());
        }
        return;
    }
    isDnLoading = true;
    engine::PlayerPrefs::SetString("APK_PATH", url);
    std::error_code ec;
    fs::create_directories(DownTempPath(), ec);
    auto* go = engine::GameObject::Create("ApkDownload");
    engine::DontDestroyOnLoad(go);
    go->AddComponent<ApkDownload>()->Begin(url, DownTempPath() + "/" + SafeFileName(url));
}

void ApkUpController::OnProgress(const std::string&, float percent) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(percent));
    Notification::Trigger(EventDownProcessKPA, {std::string(buf)});
}

bool ApkUpController::Verified(const std::string& url, const std::string& path) {
    if (g_expected.url != url || g_expected.sha256.empty() || g_expected.size <= 0) return false;
    std::error_code ec;
    const auto size = fs::file_size(path, ec);
    if (ec || static_cast<int64_t>(size) != g_expected.size) return false;
    const auto digest = engine::Sha256::OfFile(path);
    return digest && *digest == g_expected.sha256;
}

void ApkUpController::OnFinish(const std::string& path, bool isSuccess) {
    if (!isDnLoading) return;
    isDnLoading = false;
    const std::string url = engine::PlayerPrefs::GetString("APK_PATH", "");
    if (isSuccess && !Verified(url, path)) {
        // A package that is not the announced one is never installed; it is removed so the next
        // attempt downloads it again.
        MJDebug::LogError("app package refused: its size or digest is not the announced one");
        std::error_code ec;
        fs::remove(path, ec);
        isSuccess = false;
    }
    if (isSuccess) {
        engine::PlayerPrefs::SetString("APK_VERSION", VersionText());
        apk_path = path;
        Notification::Trigger(EventDownFinishedKPA, {true});
        OnShowTip();
        return;
    }
    Notification::Trigger(EventDownFinishedKPA, {false});
}

void ApkUpController::OnShowTip() {
    try {
        if (showUpView) showUpView();
        else services::GameInterface::Instance()->funcShowUpView();
    } catch (const std::exception& e) {
        MJDebug::LogWarning(std::string("app update view not shown: ") + e.what());
    }
}

void ApkUpController::InsMJ() {
    if (apk_path.empty()) return;
    services::NativeManager::Instance()->InsMJ(apk_path);
}

}  // namespace startup
