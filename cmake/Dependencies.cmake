# Every library comes from Debian's packages (scripts/bootstrap installs them).
set(CLIENT_WARNINGS -Wall -Wextra)

find_package(Threads REQUIRED)
find_package(ZLIB REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(nlohmann_json 3 REQUIRED)
find_package(fmt REQUIRED)
find_package(glm CONFIG REQUIRED)
find_package(GTest REQUIRED)
find_package(benchmark REQUIRED)
find_package(CLI11 CONFIG REQUIRED)
# The optional sound device output (platform/audio/SdlAudioOutput).
find_package(SDL2 CONFIG REQUIRED)
find_package(PkgConfig REQUIRED)
find_package(CURL REQUIRED)
find_package(OpenSSL REQUIRED)
pkg_check_modules(NETTLE REQUIRED IMPORTED_TARGET nettle)
pkg_check_modules(LIBZIP REQUIRED IMPORTED_TARGET libzip)
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
# Lua 5.4 with lua-cjson and LuaSocket's native parts linked in (Debian ships them as static
# libraries too), and ICU's character categories for the text filter of the scripts' API.
pkg_check_modules(LUA REQUIRED IMPORTED_TARGET lua5.4)
find_library(LUA_CJSON_LIB NAMES liblua5.4-cjson.a REQUIRED)
find_library(LUA_SOCKET_LIB NAMES liblua5.4-socket.a REQUIRED)
find_library(LUA_MIME_LIB NAMES liblua5.4-mime.a REQUIRED)
pkg_check_modules(ICU REQUIRED IMPORTED_TARGET icu-uc)
