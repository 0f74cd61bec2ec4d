/*
 * Builds each script folder path anew on every call, so luaResDir() follows a later change of
 * osDir or of the application's paths.
 */
#include "services/lua/LuaConst.h"

#include "platform/core/Application.h"

namespace services {

std::string LuaConst::luaDir() { return engine::Application::dataPath() + "/AssetsMJ/Scripts/Lua"; }
std::string LuaConst::toluaDir() { return engine::Application::dataPath() + "/AssetsMJ/Scripts/LuaBase"; }
std::string LuaConst::luaResDir() { return engine::Application::persistentDataPath() + "/" + osDir + "/Lua"; }

}  // namespace services
