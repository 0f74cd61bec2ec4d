#include "services/files/ConfigFileMgr.h"

#include "framework/logging/MJDebug.h"
#include "platform/storage/AppPackage.h"
#include "services/web/Http.h"
#include "services/web/WebGetRequest.h"

namespace services {

void ConfigFileMgr::getLoadCfg(const std::string& path, loadCallback call, loadCallback ErrorCall) {
    StartCoroutine(LoadConfig(path, std::move(call), std::move(ErrorCall)));
}

engine::Routine ConfigFileMgr::LoadConfig(std::string path, loadCallback call, loadCallback ErrorCall) {
    co_await LoadCfg(std::move(path), std::move(call), std::move(ErrorCall));
}

engine::Routine ConfigFileMgr::LoadCfg(std::string configFile, loadCallback call, loadCallback ErrorCall) {
    if (configFile.starts_with("http://") || configFile.starts_with("https://")) {
        WebGetRequest request(configFile);
        request.SendRequest(FetchTimeout);
        co_await request;
        if (request.HasError()) {
            framework::MJDebug::LogWarning("config file not fetched: " + std::string(Http::UrlForLog(configFile)));
            if (ErrorCall) ErrorCall("1");
            co_await engine::NextFrame{};
            co_return;
        }
        std::string text = DecryptCfg(*request.GetData());
        request.Dispose();
        if (call) call(text);
        co_return;
    }
    auto bytes = engine::AppPackage::ReadUrl(configFile);
    // A fetch completes in a later frame, as the engine's loader does.
    co_await engine::NextFrame{};
    if (!bytes) {
        if (ErrorCall) ErrorCall("1");
        co_await engine::NextFrame{};
        co_return;
    }
    if (call) call(DecryptCfg(*bytes));
}

std::string ConfigFileMgr::DecryptCfg(const std::vector<uint8_t>& buffer) { return std::string(buffer.begin(), buffer.end()); }

}  // namespace services
