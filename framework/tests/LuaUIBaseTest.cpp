// Windows driven by the scripts' "LuaUIManager" table: each step calls the host's function of
// that name with the window; a missing function is skipped and a script error reaches the caller.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "framework/hooks/WindowScriptsHook.h"
#include "framework/windows/LuaUIBase.h"
#include "framework/windows/UIManager.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/lua/LuaError.h"
#include "platform/lua/LuaState.h"
#include "framework/tests/ScriptedWindowTest.h"

namespace {

using framework::LuaUIBase;
using framework::UIManager;
using framework::WindowScriptsHook;

// No "Start": the step is skipped. Every call logs "<step>[:arg]"; the window arrives as itself.
constexpr const char* kScript = R"(
calls = {}
windows = {}
local function logger(step)
    return function(window, arg)
        windows[#windows + 1] = window
        calls[#calls + 1] = step .. (arg ~= nil and (":" .. tostring(arg)) or "")
        if arg == "fail" then error("window script failed") end
    end
end
LuaUIManager = {}
for _, step in ipairs({"Awake", "OnEnable", "OnDisable", "OnDestroy", "SetParam"}) do
    LuaUIManager[step] = logger(step)
end
)";

class LuaUIBaseTest : public framework::testing::ScriptedWindowTest {
protected:
    void SetUp() override {
        ScriptedWindowTest::SetUp();
        StartScripts(kScript, [](engine::LuaState& lua) {
            WindowScriptsHook::Scripts scripts;
            scripts.windowFunction = [&lua](std::string_view step) {
                return lua.Global("LuaUIManager." + std::string(step));
            };
            return scripts;
        });
    }
    void TearDown() override {
        UIManager::LuaScriptConfigs.clear();
        ScriptedWindowTest::TearDown();
    }
    LuaUIBase* MakeWindow(const std::string& name) {
        auto* go = engine::GameObject::Create(name);
        go->SetActive(false);
        auto* w = go->AddComponent<LuaUIBase>();
        go->SetActive(true);
        return w;
    }
};

TEST_F(LuaUIBaseTest, StepsReachLuaUIManagerWithTheWindowAndAMissingOneIsSkipped) {
    LuaUIBase* w = MakeWindow("HallPanel");
    Frames(1);  // Start: the scripts define none
    w->SetParam(engine::Value(5));
    w->gameObject()->SetActive(false);
    engine::Destroy(w->gameObject());
    Frames(1);
    EXPECT_EQ(Calls(), "Awake OnEnable SetParam:5 OnDisable OnDestroy");
    EXPECT_EQ(lua_->DoString("return #windows").at(0).AsInt(), 5);
}

TEST_F(LuaUIBaseTest, AScriptErrorReachesTheCaller) {
    LuaUIBase* w = MakeWindow("HallPanel");
    EXPECT_THROW(w->SetParam(engine::Value("fail")), engine::LuaError);
}

TEST_F(LuaUIBaseTest, NoScriptsMeansNothingIsCalled) {
    WindowScriptsHook::Reset();
    LuaUIBase* w = MakeWindow("HallPanel");
    EXPECT_NO_THROW(w->SetParam(engine::Value(1)));
    EXPECT_EQ(Calls(), "");
}

TEST_F(LuaUIBaseTest, TheScriptPathIsLookedUpUnderTheNameTheWindowIsMadeWith) {
    UIManager::LuaScriptConfigs["HallPanel"] = "hall/HallPanel";
    // An instance named after its template file finds its path; "(Clone)" is not part of it.
    EXPECT_EQ(MakeWindow("HallPanel(Clone)")->luaScriptPath, "hall/HallPanel");
    EXPECT_EQ(MakeWindow("Other")->luaScriptPath, "");
}

}  // namespace
