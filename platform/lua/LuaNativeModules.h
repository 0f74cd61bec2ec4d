#pragma once
// The native Lua modules the client links (Debian's lua-cjson and LuaSocket, statically).
namespace engine {

class LuaState;

// Opens lua-cjson and stores it as loaded modules "cjson" and "cjson.safe", so require finds
// them without any file.
void OpenCjson(LuaState& lua);
// Registers LuaSocket's native parts as preloaded modules "socket.core" and "mime.core".
void PreloadLuaSocket(LuaState& lua);

}  // namespace engine
