/*
 * Keeps the process-wide script source that LuaManager asks for at each package-mode start, and
 * serves a plain folder as such a source. FolderScriptSource names files as prefix plus relative
 * path in AssetPaths, and ReadAsset takes the prefix off again to find the file.
 */
#include "services/lua/LuaScriptSource.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>

namespace services {

namespace {
std::mutex g_lock;
std::shared_ptr<LuaScriptSource> g_source;

bool EndsWith(const std::string& s, std::string_view tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}
}  // namespace

void LuaScriptSource::Install(std::shared_ptr<LuaScriptSource> source) {
    std::lock_guard lock(g_lock);
    g_source = std::move(source);
}

std::shared_ptr<LuaScriptSource> LuaScriptSource::Installed() {
    std::lock_guard lock(g_lock);
    // The caller gets its own shared_ptr, so the source lives on for it even when another is
    // installed.
    return g_source;
}

FolderScriptSource::FolderScriptSource(std::string root, std::string prefix)
    : root_(std::move(root)), prefix_(std::move(prefix)) {}

std::vector<std::string> FolderScriptSource::AssetPaths(const std::string& tag) {
    std::vector<std::string> out;
    if (tag != "lua") return out;
    std::error_code ec;
    // A root that cannot be opened gives an empty list.
    for (auto it = std::filesystem::recursive_directory_iterator(root_, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_regular_file()) continue;
        // The generic form uses forward slashes on every platform, which LuaLoader::KeyOf needs to
        // find "/Lua/".
        const std::string rel = std::filesystem::relative(it->path(), root_).generic_string();
        if (EndsWith(rel, ".lua") || EndsWith(rel, ".lua.bytes")) out.push_back(prefix_ + rel);
    }
    // Directory order is unspecified; sorting gives the same list each time.
    std::sort(out.begin(), out.end());
    return out;
}

std::optional<std::string> FolderScriptSource::ReadAsset(const std::string& assetPath) {
    if (assetPath.compare(0, prefix_.size(), prefix_) != 0) return std::nullopt;
    const std::string rel = assetPath.substr(prefix_.size());
    // Any name containing ".." is refused, even inside a file name such as "a..b.lua".
    if (rel.find("..") != std::string::npos) return std::nullopt;
    std::ifstream in(std::filesystem::path(root_) / rel, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace services
