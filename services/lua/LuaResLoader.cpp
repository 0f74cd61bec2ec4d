/*
 * ReadFile tries the downloaded folder, then the in-app resources, then the base class's search,
 * and returns the first file it can read. FindFileError lists the places for the message about a
 * script that was not found.
 */
#include "services/lua/LuaResLoader.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/core/Application.h"
#include "services/lua/LuaConst.h"

namespace services {

namespace {
std::optional<std::string> ReadWhole(const std::filesystem::path& p) {
    std::error_code ec;
    // The error_code overload makes a failed lookup count as a missing file instead of throwing.
    if (!std::filesystem::is_regular_file(p, ec)) return std::nullopt;
    std::ifstream in(p, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}
std::string WithLua(const std::string& name) {
    if (name.size() >= 4 && name.compare(name.size() - 4, 4, ".lua") == 0) return name;
    return name + ".lua";
}
void ReplaceAll(std::string& s, std::string_view from, std::string_view to) {
    // The search resumes after the inserted text, so a replacement that itself contains the
    // pattern is not replaced again.
    for (size_t p = s.find(from); p != std::string::npos; p = s.find(from, p + to.size())) s.replace(p, from.size(), to);
}
}  // namespace

std::optional<std::string> LuaResLoader::ReadFile(const std::string& fileName) {
    const std::string name = WithLua(fileName);
    std::filesystem::path downloaded(name);
    // An absolute name is tried as it stands, without the download folder in front.
    if (!downloaded.is_absolute()) downloaded = LuaConst::luaResDir() + "/" + name;
    if (auto bytes = ReadWhole(downloaded)) return bytes;
    if (auto bytes = ReadWhole(engine::Application::dataPath() + "/Resources/Lua/" + name)) return bytes;
    return LuaScriptLoader::ReadFile(fileName);
}

std::string LuaResLoader::FindFileError(const std::string& fileName) {
    if (std::filesystem::path(fileName).is_absolute()) return fileName;
    const std::string name = StripLua(fileName);
    std::string text;
    for (const auto& pattern : searchPaths()) text += "\n\tno file '" + pattern + "'";
    text += "\n\tno file './Resources/" + name + ".lua'";
    text += "\n\tno file '" + LuaConst::luaResDir() + "/" + name + ".lua'";
    // For the name "ui/main", the search pattern "/a/?.lua" is reported as "/a/ui/main.lua".
    ReplaceAll(text, "?", name);
    return text;
}

}  // namespace services
