#pragma once
// Where a hall bundle file is read from: a copy fetched on its own into persistent storage
// ("remoteRes"), the unpacked bundle folder in persistent storage, or else the copy inside the
// app package (the setting "app.package", else the app's data folder), addressed as
// "jar:file://<package>!/assets/<os dir>/assetbundles/<name>".
// Bundle names come from a downloaded manifest: a name that could leave those folders ("..",
// a leading "/" or "\", a drive or scheme) resolves to nothing.
#include <string>

namespace services {

class AssetBundlePathResolver {
public:
    AssetBundlePathResolver();
    virtual ~AssetBundlePathResolver();

    // The last resolver made.
    static AssetBundlePathResolver* instance;

    virtual std::string BundleSaveDirName() const { return "assetbundles"; }
    virtual std::string HashCacheSaveFile() const { return "assetbundles/cache.txt"; }
    // Every "." but the last becomes "/".
    virtual std::string GetEditorModePath(const std::string& abName) const;
    // The file to read, or "" for a refused name.
    virtual std::string GetBundleSourceFile(const std::string& path) const;
    virtual std::string DependFileName() const { return "dep.all"; }

    std::string BundleSavePath() const;
    std::string OriginalBundlePath() const;
    // A downloaded or unpacked copy in persistent storage; "" when there is none.
    std::string GetDownLSourceFile(const std::string& path) const;

    // False for names that could leave the bundle folders.
    static bool IsSafeBundleName(const std::string& name);
};

}  // namespace services
