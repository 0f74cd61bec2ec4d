#pragma once
// Where the Lua host looks for scripts. The folders follow the application's paths, so they are
// read when needed.
#include <string>

namespace services {

struct LuaConst {
    // The scripts' source folder (a search folder in directory mode).
    static std::string luaDir();
    // The folder of the Lua runtime's own base scripts (a search folder in directory mode).
    static std::string toluaDir();
    static inline std::string osDir = "MJ_Android";
    // "{persistent}/MJ_Android/Lua": downloaded loose scripts.
    static std::string luaResDir();
    static inline bool openLuaSocket = true;
};

}  // namespace services
