/*
 * Turns a bundle name into something readable by trying persistent storage first and falling back
 * to an address inside the app package. The full lookup vets the name, asks the storage lookup,
 * and builds the package address only when that finds nothing. Folder strings are put together
 * from Configs at each call, so no path is cached here.
 */
#include "services/assets/AssetBundlePathResolver.h"

#include <filesystem>

#include "platform/core/Application.h"
#include "platform/storage/AppPackage.h"
#include "services/config/Configs.h"
#include "services/files/FileUtils.h"

namespace services {

namespace fs = std::filesystem;

AssetBundlePathResolver* AssetBundlePathResolver::instance = nullptr;

AssetBundlePathResolver::AssetBundlePathResolver() { instance = this; }

AssetBundlePathResolver::~AssetBundlePathResolver() {
    // Destroying an older resolver must not clear the pointer to a newer one.
    if (instance == this) instance = nullptr;
}

bool AssetBundlePathResolver::IsSafeBundleName(const std::string& name) {
    if (name.empty()) return true;  // the folder itself
    if (name.front() == '/' || name.front() == '\\' || name.find(':') != std::string::npos) return false;
    if (name.find('\0') != std::string::npos) return false;
    size_t start = 0;
    // Whole segments are compared, so "a/../b" is refused at its second segment while "a..b"
    // passes. After a trailing slash start equals the size, which compare still accepts as an
    // empty segment.
    while (start <= name.size()) {
        size_t end = name.find_first_of("/\\", start);
        if (end == std::string::npos) end = name.size();
        if (name.compare(start, end - start, "..") == 0 && end - start == 2) return false;
        start = end + 1;
    }
    return true;
}

std::string AssetBundlePathResolver::GetEditorModePath(const std::string& abName) const {
    const size_t last = abName.rfind('.');
    if (last == std::string::npos) return abName;
    std::string out = abName;
    // "a.b.c.ab" becomes "a/b/c.ab".
    for (size_t i = 0; i < last; ++i)
        if (out[i] == '.') out[i] = '/';
    return out;
}

std::string AssetBundlePathResolver::BundleSavePath() const {
    return "Assets/StreamingAssets/" + Configs::osDir + "/" + BundleSaveDirName();
}

std::string AssetBundlePathResolver::OriginalBundlePath() const {
    return "assetbundles/" + Configs::osDir + "/" + BundleSaveDirName();
}

std::string AssetBundlePathResolver::GetDownLSourceFile(const std::string& path) const {
    if (!IsSafeBundleName(path)) return {};
    const std::string& persist = engine::Application::persistentDataPath();
    std::error_code ec;
    const std::string remote = persist + "/remoteRes/" + path;
    if (!path.empty() && fs::is_regular_file(remote, ec)) return remote;
    const std::string unpacked = persist + "/" + Configs::ABZipFilePath() + "/" + path;
    // An empty path asks for the folder itself, so here a directory must exist instead of a file.
    if (path.empty() ? fs::is_directory(unpacked, ec) : fs::is_regular_file(unpacked, ec)) return unpacked;
    return {};
}

std::string AssetBundlePathResolver::GetBundleSourceFile(const std::string& path) const {
    // Tested here too, because the storage lookup answers "" both for a refused name and for a
    // missing file; a refused name would otherwise go on into the package address.
    if (!IsSafeBundleName(path)) return {};
    std::string found = GetDownLSourceFile(path);
    if (!found.empty()) return found;
    return engine::AppPackage::JarUrl(FileUtils::AppPackagePath(), Configs::osDir, BundleSaveDirName() + "/" + path);
}

}  // namespace services
