/*
 * Downloads single files through DownZip and tells the scripts how they fare. DownloadRes keeps
 * one entry per URL in cdnLoaderDic while the transfer runs, and the finish callback removes it
 * before the scripts hear of the end.
 */
#include "services/download/CDNDownManager.h"

#include <filesystem>
#include <nlohmann/json.hpp>

#include "platform/core/Application.h"
#include "services/download/DownZip.h"
#include "services/lua/GameInterface.h"

namespace services {

namespace {
// The payload travels as one JSON string; dump() sits inside the try as well, since it throws on
// text that is not valid UTF-8.
void ToScripts(const char* event, const nlohmann::json& payload) {
    try {
        GameInterface::Instance()->DispatchEvent(event, {engine::Value(payload.dump())});
    } catch (const std::exception&) {
        // logged where the scripts were called; the download goes on
    }
}
}  // namespace

void CDNDownloader::StartDown() {
    m_status = 1;
    // The callbacks hold this copy and not the object, because RemoveCDNDic drops the map's
    // reference to the downloader.
    std::string url = cdnurl;
    DownZip::Sync(
        DownloadUnit{cdnurl, CDNDownManager::CDNDownPath(), "res", "Node"},
        [](const std::string& name, float progress) {
            ToScripts("CDNRES_PROGRESS", {{"fileName", name}, {"percent", progress}});
        },
        [url](const std::string& path, bool ok) {
            if (CDNDownManager::HasInstance()) CDNDownManager::Instance()->RemoveCDNDic(url);
            // A success names where the file now is, not the temporary path it came through.
            const std::string where = ok ? CDNDownManager::GetDwFilePath(DownZip::FileNameOf(url)) : path;
            ToScripts("CDNRES_Finish", {{"fileName", where}, {"isSuccess", ok}});
        });
}

std::string CDNDownManager::CDNDownPath() { return engine::Application::persistentDataPath() + "/Res/Download/"; }

std::string CDNDownManager::GetDwFilePath(const std::string& filename) { return CDNDownPath() + filename; }

bool CDNDownManager::IsExitFile(const std::string& url) const {
    std::error_code ec;
    return std::filesystem::is_regular_file(GetDwFilePath(DownZip::FileNameOf(url)), ec);
}

bool CDNDownManager::DownloadRes(const std::string& url) {
    if (IsExitFile(url)) return true;
    // A new URL gets a null entry here, filled on the next line; a running one has status 1 and is
    // not started twice.
    auto& d = cdnLoaderDic[url];
    if (!d) d = std::make_shared<CDNDownloader>(url);
    if (d->Status() == 0) d->StartDown();
    return false;
}

void CDNDownManager::RemoveCDNDic(const std::string& url) { cdnLoaderDic.erase(url); }

}  // namespace services
