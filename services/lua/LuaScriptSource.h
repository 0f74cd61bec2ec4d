#pragma once
// Where the package-mode loader (LuaLoader) takes the hall's scripts from: the assets of the
// hall package that carry a tag, read synchronously by their asset path. PackageScriptSource
// reads the hall package itself; FolderScriptSource stands in for it with a folder.
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace services {

class LuaScriptSource {
public:
    virtual ~LuaScriptSource() = default;
    // The asset paths carrying the tag, in the package's order.
    virtual std::vector<std::string> AssetPaths(const std::string& tag) = 0;
    // The bytes of one asset; nothing when it cannot be loaded.
    virtual std::optional<std::string> ReadAsset(const std::string& assetPath) = 0;
    // False when the package cannot vouch that the asset's bytes matched its manifest's digest.
    virtual bool IsVerified(const std::string& assetPath) = 0;

    // The source LuaManager's package mode uses instead of the hall package
    // (PackageScriptSource); null: the hall package.
    static void Install(std::shared_ptr<LuaScriptSource> source);
    static std::shared_ptr<LuaScriptSource> Installed();
};

// A folder standing in for the hall package: every file under root whose name ends in ".lua"
// or ".lua.bytes" is an asset tagged "lua", named prefix + its path below root. Its bytes are
// the folder's own, so they count as verified.
class FolderScriptSource : public LuaScriptSource {
public:
    FolderScriptSource(std::string root, std::string prefix);
    std::vector<std::string> AssetPaths(const std::string& tag) override;
    std::optional<std::string> ReadAsset(const std::string& assetPath) override;
    bool IsVerified(const std::string&) override { return true; }

private:
    std::string root_;
    std::string prefix_;
};

}  // namespace services
