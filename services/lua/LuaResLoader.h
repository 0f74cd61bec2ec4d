#pragma once
// Directory mode (the editor simulation): a script is read, first hit wins, from the downloaded
// loose scripts under LuaConst::luaResDir(), then from the app's in-app resources
// ("{data}/Resources/Lua/<name>"), then from the search folders.
#include "platform/lua/LuaScriptLoader.h"

namespace services {

class LuaResLoader : public engine::LuaScriptLoader {
public:
    LuaResLoader() { beZip_ = false; }
    std::optional<std::string> ReadFile(const std::string& fileName) override;
    std::string FindFileError(const std::string& fileName) override;
};

}  // namespace services
