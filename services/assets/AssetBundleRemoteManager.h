#pragma once
// Hall bundles that are not shipped with the app but fetched on demand from the content server:
// the list "check.json" (bundle file -> {md5, size}), whether a bundle is on it, whether the
// local copy under "remoteRes" matches, and the download of a missing or changed one. With
// module bundles switched off (Configs::moduleABResEnabled) nothing is fetched, no bundle is
// remote and every copy counts as correct. A downloaded bundle replaces the loaded one: the
// bundle manager is told to release the bundle of that name (through RemoveBundleHook, which
// it installs). Main thread only.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "framework/core/Singleton.h"

namespace services {

struct RemoteABInfo {
    std::string md5;
    int64_t size = 0;
};

class AssetBundleRemoteManager : public framework::Singleton<AssetBundleRemoteManager> {
public:
    using ProgressCallback = std::function<void(const std::string&, float)>;
    using FinishCallback = std::function<void(const std::string&, bool)>;

    std::string remoteUrl;
    std::string remoteCfgUrl;
    const std::string remoteCfgName = "check.json";
    std::string savePath;
    std::map<std::string, RemoteABInfo> remoteABCfg;

    void Init();
    void InitRemoteABConfig();
    bool IsRemoteFile(const std::string& filename) const;
    bool CheckFileMd5(const std::string& filename) const;
    void DownLoadRemoteAB(const std::string& abname, ProgressCallback onProgress, FinishCallback onFinish);
    void ClearRemoteAB() {}

    // The bundle manager's release of a bundle by name.
    static std::function<void(const std::string& bundleName)>& RemoveBundleHook();
    // The text of "check.json"; nullopt (with the reason) when it is not such a list.
    static std::optional<std::map<std::string, RemoteABInfo>> ParseRemoteList(std::string_view text, std::string* error);
    // The version in a download path: four decimals ("5.7100").
    static std::string VersionText(float version);
};

}  // namespace services
