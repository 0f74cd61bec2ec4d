#pragma once
// Package mode: the hall's scripts are the assets of the hall package tagged "lua", found by a
// lower-case key: the text of the asset path after its first "/Lua/" up to its last ".bytes"
// (".../Lua/Data/GameData.lua.bytes" is "data/gamedata.lua"). Scripts run only when their
// package vouches for their digest.
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/lua/LuaScriptLoader.h"

namespace services {

class LuaScriptSource;

class LuaLoader : public engine::LuaScriptLoader {
public:
    explicit LuaLoader(std::shared_ptr<LuaScriptSource> source);

    // Builds the key table. Throws std::runtime_error (both paths logged) when two assets give
    // one key, and when there is no source.
    void SetLuaBundle() override;
    // The script of a module name (".lua" appended when missing, any letter case). Throws
    // std::out_of_range for a name with no key and std::runtime_error for a script its package
    // has not verified or cannot read.
    std::optional<std::string> ReadFile(const std::string& fileName) override;

    // The key of an asset path; empty when the path has no "/Lua/".
    static std::string KeyOf(const std::string& assetPath);
    // module key -> asset path
    std::unordered_map<std::string, std::string> assetsKey;

private:
    std::shared_ptr<LuaScriptSource> source_;
};

}  // namespace services
