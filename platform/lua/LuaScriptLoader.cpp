/*
 * Turns a module name into script bytes by trying each search pattern in order, and connects that
 * lookup to Lua's require. Install wraps a shared loader in a C++ searcher function that calls the
 * virtual ReadFile and FindFileError, so a derived loader can change where scripts come from.
 * DoFile takes the same route to the bytes but runs them at once, without require's cache of
 * loaded modules.
 */
#include "platform/lua/LuaScriptLoader.h"

#include <fstream>
#include <sstream>

#include <lua.hpp>

#include "platform/lua/LuaBind.h"
#include "platform/lua/LuaError.h"
#include "platform/lua/LuaState.h"

namespace engine {

namespace {

constexpr const char* kSearcherKey = "engine.searcher";

void ReplaceAll(std::string& s, std::string_view from, std::string_view to) {
    // The search goes on behind the inserted text, so a replacement that itself contains the
    // searched text cannot loop forever.
    for (size_t p = s.find(from); p != std::string::npos; p = s.find(from, p + to.size())) s.replace(p, from.size(), to);
}

std::optional<std::string> ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // Nothing is returned when the file cannot be opened; an empty file counts as found and gives
    // an empty string.
    if (!in) return std::nullopt;
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

}  // namespace

std::string LuaScriptLoader::StripLua(const std::string& fileName) {
    if (fileName.size() >= 4 && fileName.compare(fileName.size() - 4, 4, ".lua") == 0)
        return fileName.substr(0, fileName.size() - 4);
    return fileName;
}

void LuaScriptLoader::AddSearchPath(const std::string& path) {
    std::string pattern = path;
    // A directory loses its trailing separators first: "Lua//" becomes "Lua" and then "Lua/?.lua".
    // A text with "?" is taken unchanged.
    if (pattern.find('?') == std::string::npos) {
        while (!pattern.empty() && (pattern.back() == '/' || pattern.back() == '\\')) pattern.pop_back();
        pattern += "/?.lua";
    }
    // A duplicate keeps its earlier place, so adding a path again does not change the search
    // order.
    for (auto& p : searchPaths_)
        if (p == pattern) return;
    searchPaths_.push_back(pattern);
}

std::optional<std::string> LuaScriptLoader::ReadFile(const std::string& fileName) {
    // With the pattern "Lua/?.lua", both "ui/Main" and "ui/Main.lua" open "Lua/ui/Main.lua". Dots
    // elsewhere in the name are not turned into separators.
    const std::string name = StripLua(fileName);
    for (const auto& pattern : searchPaths_) {
        std::string path = pattern;
        ReplaceAll(path, "?", name);
        if (auto bytes = ReadWholeFile(path)) return bytes;
    }
    return std::nullopt;
}

std::string LuaScriptLoader::FindFileError(const std::string& fileName) {
    const std::string name = StripLua(fileName);
    std::string text;
    for (const auto& pattern : searchPaths_) text += "\n\tno file '" + pattern + "'";
    ReplaceAll(text, "?", name);
    return text;
}

void LuaScriptLoader::Install(LuaState& lua, std::shared_ptr<LuaScriptLoader> loader) {
    lua_State* L = lua.L();
    // The function holds its own share of the loader, so the caller may drop its pointer after
    // Install.
    lua_detail::PushOverloads(L, "searcher", {lua_detail::Invoker{-1, [loader](lua_State* S) -> int {
                                                  size_t n = 0;
                                                  const char* s = lua_tolstring(S, 1, &n);
                                                  const std::string name = s ? std::string(s, n) : std::string();
                                                  std::optional<std::string> bytes = loader->ReadFile(name);
                                                  if (!bytes) {
                                                      const std::string err = loader->FindFileError(name);
                                                      lua_pushlstring(S, err.data(), err.size());
                                                      // A single string tells require that this searcher
                                                      // found nothing; require adds the text to its error
                                                      // message.
                                                      return 1;
                                                  }
                                                  const std::string chunk = "@" + name;
                                                  if (luaL_loadbufferx(S, bytes->data(), bytes->size(), chunk.c_str(), "t") != LUA_OK) {
                                                      std::string msg = lua_tostring(S, -1) ? lua_tostring(S, -1) : "";
                                                      throw LuaError("error loading module '" + name + "': " + msg);
                                                  }
                                                  lua_pushlstring(S, name.data(), name.size());
                                                  // The two results are the compiled chunk and the
                                                  // name, which require passes to the chunk as its
                                                  // second argument.
                                                  return 2;
                                              }}});
    // package.searchers = { preload, this loader }
    lua_getglobal(L, "package");
    lua_getfield(L, -1, "searchers");
    // The stack holds the searcher, package and searchers here, so -3 is the searcher. Writing
    // slot 2 replaces a loader installed earlier and leaves the preload searcher in slot 1.
    lua_pushvalue(L, -3);
    lua_rawseti(L, -2, 2);
    // Removed from the end down, so the list never has a hole while it shrinks.
    for (lua_Integer i = static_cast<lua_Integer>(lua_rawlen(L, -1)); i > 2; --i) {
        lua_pushnil(L);
        lua_rawseti(L, -2, i);
    }
    lua_pop(L, 2);
    lua_setfield(L, LUA_REGISTRYINDEX, kSearcherKey);
}

void LuaScriptLoader::DoFile(LuaState& lua, LuaScriptLoader& loader, const std::string& fileName) {
    std::optional<std::string> bytes = loader.ReadFile(fileName);
    if (!bytes) throw LuaError("cannot open " + fileName + loader.FindFileError(fileName));
    lua.Load(*bytes, "@" + fileName).Call();
}

}  // namespace engine
