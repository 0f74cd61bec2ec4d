#pragma once
// Fixture of the script-driven window tests: a real Lua state running a test script, handed to
// the windows through WindowScriptsHook. The windows are destroyed before the state closes.
#include <memory>
#include <string>

#include "framework/hooks/WindowScriptsHook.h"
#include "platform/core/Engine.h"
#include "platform/lua/LuaState.h"
#include "platform/testing/EngineTest.h"

namespace framework::testing {

class ScriptedWindowTest : public engine::testing::EngineTest {
protected:
    // Runs the script, then installs what make builds from the state.
    template <class Make>
    void StartScripts(const char* script, Make make) {
        lua_ = std::make_unique<engine::LuaState>();
        lua_->DoString(script);
        WindowScriptsHook::Install(make(*lua_));
    }
    void TearDown() override {
        engine::Engine::Reset();
        lua_.reset();
        EngineTest::TearDown();
    }
    // The script's global list "calls", joined with spaces.
    std::string Calls() { return lua_->DoString("return table.concat(calls, ' ')").at(0).ToString(); }

    std::unique_ptr<engine::LuaState> lua_;
};

}  // namespace framework::testing
