#pragma once
// Where a state's require finds scripts. A loader is installed on a state as its only searcher
// after the preloaded modules; what it returns is compiled as text (never a binary chunk),
// named "@<module>" in messages and tracebacks.
//
// A loader answers a module name with the script's bytes, or with nothing, in which case
// require fails with "module '<name>' not found:" followed by FindFileError's text. A loader
// that throws makes require fail with that error.
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class LuaState;

class LuaScriptLoader {
public:
    virtual ~LuaScriptLoader() = default;

    // A search pattern: a directory ("…/Lua") becomes "…/Lua/?.lua"; a text with "?" is kept.
    virtual void AddSearchPath(const std::string& path);
    // Sets up access to the scripts' package (package-mode loaders).
    virtual void SetLuaBundle() {}
    // The bytes of one script, or nothing. The base searches its patterns.
    virtual std::optional<std::string> ReadFile(const std::string& fileName);
    // The text appended to the "not found" error: one "\n\tno file '<pattern>'" per pattern.
    virtual std::string FindFileError(const std::string& fileName);

    const std::vector<std::string>& searchPaths() const { return searchPaths_; }
    // Scripts come from a package (true) or from directories (false).
    bool beZip() const { return beZip_; }

    // Installs the loader as the state's searcher (replacing a loader installed before).
    static void Install(LuaState& lua, std::shared_ptr<LuaScriptLoader> loader);
    // Reads one script through the loader and runs it; returns its first result. Throws
    // LuaError when it cannot be found or fails.
    static void DoFile(LuaState& lua, LuaScriptLoader& loader, const std::string& fileName);

protected:
    // fileName without a final ".lua".
    static std::string StripLua(const std::string& fileName);
    std::vector<std::string> searchPaths_;
    bool beZip_ = false;
};

}  // namespace engine
