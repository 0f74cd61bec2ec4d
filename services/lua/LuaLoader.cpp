/*
 * SetLuaBundle maps each "lua" asset of the source to a lower-case key, and ReadFile turns a
 * module name into the same form to find, check and read the asset. SetLuaBundle must run before
 * ReadFile, which finds nothing in an empty assetsKey.
 */
#include "services/lua/LuaLoader.h"

#include <stdexcept>

#include "framework/logging/MJDebug.h"
#include "services/lua/LuaScriptSource.h"

namespace services {

namespace {
std::string Lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}
}  // namespace

LuaLoader::LuaLoader(std::shared_ptr<LuaScriptSource> source) : source_(std::move(source)) { beZip_ = true; }

std::string LuaLoader::KeyOf(const std::string& assetPath) {
    const size_t lua = assetPath.find("/Lua/");
    if (lua == std::string::npos) return {};
    const size_t start = lua + 5;
    size_t end = assetPath.rfind(".bytes");
    // "a/Lua/UI/Main.lua.bytes" has start 6 and end 17, which gives "ui/main.lua". Without
    // ".bytes" after start, the key runs to the end of the path.
    if (end == std::string::npos || end < start) end = assetPath.size();
    return Lower(assetPath.substr(start, end - start));
}

void LuaLoader::SetLuaBundle() {
    if (!source_) throw std::runtime_error("lua: no hall package to read scripts from");
    assetsKey.clear();
    for (const auto& path : source_->AssetPaths("lua")) {
        std::string key = KeyOf(path);
        if (key.empty()) {
            framework::MJDebug::LogWarning("lua asset outside a Lua folder: {0}", {path});
            continue;
        }
        // Keys ignore letter case, so paths that differ only in case collide here.
        auto [it, added] = assetsKey.emplace(key, path);
        if (!added) {
            throw std::runtime_error("lua: duplicate key '" + key + "' for " + it->second + " and " + path);
        }
    }
}

std::optional<std::string> LuaLoader::ReadFile(const std::string& fileName) {
    std::string key = Lower(fileName);
    // The length test comes first because size() - 4 would wrap around for a shorter name.
    if (key.size() < 4 || key.compare(key.size() - 4, 4, ".lua") != 0) key += ".lua";
    auto it = assetsKey.find(key);
    if (it == assetsKey.end()) throw std::out_of_range("lua: no script for the key '" + key + "'");
    // Checked before the read, so an unverified script's bytes never reach the caller.
    if (!source_->IsVerified(it->second))
        throw std::runtime_error("lua: " + it->second + " did not match its manifest's digest; not run");
    auto bytes = source_->ReadAsset(it->second);
    if (!bytes) throw std::runtime_error("lua: cannot read " + it->second);
    return bytes;
}

}  // namespace services
