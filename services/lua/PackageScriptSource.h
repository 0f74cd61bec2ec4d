#pragma once
// The hall package ("MjPackage") as the Lua host's script source, through the hall asset
// facade. The package system checks every file it downloads against its manifest's digest
// before it caches it, and a file that does not match is deleted and fails to load, so every
// script this source can read is one its manifest vouches for.
#include "services/lua/LuaScriptSource.h"

namespace services {

class PackageScriptSource : public LuaScriptSource {
public:
    // Empty when the hall package does not exist.
    std::vector<std::string> AssetPaths(const std::string& tag) override;
    std::optional<std::string> ReadAsset(const std::string& assetPath) override;
    bool IsVerified(const std::string&) override { return true; }
};

}  // namespace services
