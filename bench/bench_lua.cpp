// The Lua host's hot paths: a call from C++ into the scripts' DispatchEvent with three
// arguments (target: at most twice its anchor; the protected call alone costs about half the
// anchor), and the package loader's key table for 5,000 script assets
// (target: under 20 ms). Each has its anchor right after it: the same Lua call made with the
// bare Lua API, and the same strings keyed into a plain map.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <lua.hpp>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/Application.h"
#include "platform/core/Debug.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/MonoBehaviour.h"
#include "platform/lua/LuaState.h"
#include "services/config/Configs.h"
#include "services/lua/GameInterface.h"
#include "services/lua/LuaLoader.h"
#include "services/lua/LuaManager.h"
#include "services/lua/LuaScriptSource.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kGameData = R"(
local GameData = { n = 0 }
function GameData.DispatchEvent(eventType, a, b, c) GameData.n = GameData.n + 1 end
return GameData
)";

class BenchHost : public engine::MonoBehaviour {
    ENGINE_COMPONENT(BenchHost, "BenchHost")
};

struct Scripts {
    fs::path dir = fs::temp_directory_path() / "gamehall-bench-lua";
    Scripts() {
        fs::create_directories(dir / "Data");
        std::ofstream(dir / "LuaInit.lua") << "require('Data/GameData')";
        std::ofstream(dir / "Data/GameData.lua") << kGameData;
    }
    ~Scripts() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

void BM_DispatchEvent3Args(benchmark::State& state) {
    engine::Debug::SetEchoToStderr(false);
    engine::Engine::Reset();
    Scripts scripts;
    services::Configs::resPlayMode = 0;
    auto* host = engine::GameObject::Create("loading")->AddComponent<BenchHost>();
    services::LuaManager::Instance()->InitLuaManager(host, scripts.dir.string(), false);
    auto gi = services::GameInterface::Instance();
    gi->Init();
    const engine::Args args{1, "two", 3.5};
    for (auto _ : state) gi->DispatchEvent("EVENT_BENCH", args);
    gi->ClearLuaFunction();
    services::GameInterface::DestorySingle();
    services::LuaManager::Instance()->Close();
    services::LuaManager::DestorySingle();
    services::Configs::Reset();
    engine::Engine::Reset();
}
BENCHMARK(BM_DispatchEvent3Args);

// Anchor: the same call through the bare Lua API, unprotected and without conversions.
void BM_DispatchEvent3ArgsBareLua(benchmark::State& state) {
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    luaL_loadstring(L, kGameData);
    lua_call(L, 0, 1);
    lua_getfield(L, -1, "DispatchEvent");
    const int fn = luaL_ref(L, LUA_REGISTRYINDEX);
    for (auto _ : state) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, fn);
        lua_pushstring(L, "EVENT_BENCH");
        lua_pushinteger(L, 1);
        lua_pushstring(L, "two");
        lua_pushnumber(L, 3.5);
        lua_call(L, 4, 0);
    }
    lua_close(L);
}
BENCHMARK(BM_DispatchEvent3ArgsBareLua);

class ManyAssets : public services::LuaScriptSource {
public:
    explicit ManyAssets(int n) {
        for (int i = 0; i < n; ++i)
            paths.push_back("Assets/AssetsMJ/Lua/Hall/Views/Group" + std::to_string(i % 50) + "/View" + std::to_string(i) +
                            ".lua.bytes");
    }
    std::vector<std::string> AssetPaths(const std::string&) override { return paths; }
    std::optional<std::string> ReadAsset(const std::string&) override { return std::nullopt; }
    bool IsVerified(const std::string&) override { return true; }
    std::vector<std::string> paths;
};

void BM_KeyTable5000Assets(benchmark::State& state) {
    auto source = std::make_shared<ManyAssets>(5000);
    for (auto _ : state) {
        services::LuaLoader loader(source);
        loader.SetLuaBundle();
        benchmark::DoNotOptimize(loader.assetsKey.size());
    }
}
BENCHMARK(BM_KeyTable5000Assets)->Unit(benchmark::kMillisecond);

// Anchor: the same paths, lower-cased whole, into a plain map.
void BM_KeyTable5000AssetsPlainMap(benchmark::State& state) {
    ManyAssets source(5000);
    for (auto _ : state) {
        std::unordered_map<std::string, std::string> m;
        for (auto& p : source.AssetPaths("lua")) {
            std::string k = p;
            for (char& c : k) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            m.emplace(std::move(k), p);
        }
        benchmark::DoNotOptimize(m.size());
    }
}
BENCHMARK(BM_KeyTable5000AssetsPlainMap)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
