/*
 * Keeps a map of fetchable bundles and compares it with the files on disk. Start-up builds the
 * addresses, downloads the list and swaps the parsed map in from the download's callback; until
 * then the map is empty and no name counts as remote. A bundle request looks the name up, hashes
 * the local copy and downloads only when the two differ, then has the loaded bundle released
 * before the caller is told.
 */
#include "services/assets/AssetBundleRemoteManager.h"

#include <cstdio>
#include <filesystem>

#include "framework/hooks/HookSlot.h"
#include "framework/logging/MJDebug.h"
#include "platform/codec/JsonLimits.h"
#include "platform/core/Application.h"
#include "platform/core/Guard.h"
#include "services/config/Configs.h"
#include "services/download/DownZip.h"
#include "services/files/FileUtils.h"

namespace services {

namespace fs = std::filesystem;
using framework::MJDebug;

namespace {
// Serves only as a template argument that picks the hook's slot, so it needs no definition.
struct RemoveBundleTag;
}

std::function<void(const std::string&)>& AssetBundleRemoteManager::RemoveBundleHook() {
    return framework::HookSlot<RemoveBundleTag, std::function<void(const std::string&)>>();
}

std::string AssetBundleRemoteManager::VersionText(float version) {
    char buf[32];
    // Four decimals also round away the float's own error: 5.71f is slightly more than 5.71 as a
    // double, yet prints "5.7100".
    std::snprintf(buf, sizeof buf, "%.4f", static_cast<double>(version));
    return buf;
}

void AssetBundleRemoteManager::Init() {
    if (!Configs::moduleABResEnabled) return;
    savePath = engine::Application::persistentDataPath() + "/remoteRes";
    std::error_code ec;
    fs::create_directories(savePath, ec);
    // The base address has to end in a slash already, since nothing is put between it and "MJRES".
    // The paths are set before the list is requested because that step reads them.
    remoteUrl = Configs::cdnurl() + "MJRES/MJAB/" + Configs::platform + "/" + Configs::cdnmode + "/" +
                VersionText(Configs::bundleVersion) + "/";
    remoteCfgUrl = remoteUrl + remoteCfgName;
    InitRemoteABConfig();
}

void AssetBundleRemoteManager::InitRemoteABConfig() {
    if (!Configs::moduleABResEnabled) return;
    MJDebug::Log("AssetBundleRemoteManager: checkurl:" + remoteCfgUrl);
    // The download may finish after the manager is gone; the weak reference lets the callback
    // notice and stop.
    std::weak_ptr<AssetBundleRemoteManager> self = Instance();
    DownZip::Sync({remoteCfgUrl, savePath, "text", "Node"}, nullptr, [self](const std::string& path, bool ok) {
        MJDebug::Log("AssetBundleRemoteManager: down load:" + path + ", result:" + (ok ? "True" : "False"));
        auto me = self.lock();
        if (!me || !ok) return;
        auto text = FileUtils::ReadStringFromFile(me->savePath + "/" + me->remoteCfgName);
        std::string why = "cannot be read";
        auto list = text ? ParseRemoteList(*text, &why) : std::nullopt;
        GUARD_OR_RETURN(MJDebug::LogError, list.has_value(), "AssetBundleRemoteManager", me->remoteCfgName + " " + why);
        // Replaced only after the whole text has parsed, so a failed download or a bad list leaves
        // the previous map in force.
        me->remoteABCfg = std::move(*list);
    });
}

// All or nothing: one entry without a text "md5" refuses the whole list, and the reason names that
// entry. The caller may pass a null error.
std::optional<std::map<std::string, RemoteABInfo>> AssetBundleRemoteManager::ParseRemoteList(std::string_view text,
                                                                                           std::string* error) {
    nlohmann::json j = engine::ParseJson(text, error);
    if (j.is_discarded()) return std::nullopt;
    if (!j.is_object()) {
        if (error) *error = "is not a JSON object";
        return std::nullopt;
    }
    std::map<std::string, RemoteABInfo> list;
    for (auto it = j.begin(); it != j.end(); ++it) {
        const auto& v = it.value();
        if (!v.is_object() || !v.contains("md5") || !v["md5"].is_string()) {
            if (error) *error = "entry " + it.key() + " has no md5";
            return std::nullopt;
        }
        RemoteABInfo info;
        info.md5 = v["md5"].get<std::string>();
        // The size is optional: an absent, fractional or text value leaves it at 0 and the entry
        // is still accepted.
        if (v.contains("size") && v["size"].is_number_integer()) info.size = v["size"].get<int64_t>();
        list[it.key()] = std::move(info);
    }
    return list;
}

bool AssetBundleRemoteManager::IsRemoteFile(const std::string& filename) const {
    return Configs::moduleABResEnabled && remoteABCfg.count(filename) != 0;
}

bool AssetBundleRemoteManager::CheckFileMd5(const std::string& filename) const {
    if (!Configs::moduleABResEnabled) return true;
    auto it = remoteABCfg.find(filename);
    if (it == remoteABCfg.end()) {
        MJDebug::Log("文件不存在：" + filename);
        return false;
    }
    const std::string path = savePath + "/" + filename;
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return false;
    try {
        // The texts are compared exactly, so the list must write its hashes in the same letter
        // case as GetMD5HashFromFile. A file that cannot be hashed counts as a mismatch and is
        // fetched again.
        return FileUtils::GetMD5HashFromFile(path) == it->second.md5;
    } catch (const std::exception&) {
        return false;
    }
}

void AssetBundleRemoteManager::DownLoadRemoteAB(const std::string& abname, ProgressCallback onProgress,
                                                FinishCallback onFinish) {
    if (!Configs::moduleABResEnabled) return;
    auto it = remoteABCfg.find(abname);
    if (it == remoteABCfg.end()) return;
    if (CheckFileMd5(abname)) {
        // With a matching copy the handler runs before this method returns and receives the bundle
        // name; after a download it receives the path reported by DownZip.
        if (onFinish) onFinish(abname, true);
        return;
    }
    std::error_code ec;
    fs::remove(savePath + "/" + abname, ec);
    const std::string url = remoteUrl + abname;
    MJDebug::Log("AssetBundleRemoteManager download ab:" + url + ", " + savePath);
    // The callback captures its own copy of the name and nothing of the manager, so it does not
    // depend on the manager still existing.
    DownZip::Sync({url, savePath, "ab", it->second.md5}, std::move(onProgress),
                  [abname, onFinish = std::move(onFinish)](const std::string& path, bool ok) {
                      // The loaded copy is released by its own name, so the next load reads the new file.
                      if (auto& remove = RemoveBundleHook()) remove(abname);
                      // Told last, so a handler that loads the bundle at once does so after the
                      // release was requested.
                      if (onFinish) onFinish(path, ok);
                  });
}

}  // namespace services
