// Windows whose behaviour is a Lua class: the life-cycle reaches the class's functions, missing
// ones are skipped, script errors reach the caller, and update routines live with the window.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "framework/events/Notification.h"
#include "framework/hooks/WindowScriptsHook.h"
#include "framework/windows/BridgeUIBase.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/lua/LuaError.h"
#include "platform/lua/LuaState.h"
#include "framework/tests/ScriptedWindowTest.h"

namespace {

using framework::BridgeUIBase;
using framework::WindowScriptsHook;

// Each class logs its calls into the global "calls" as "<class>.<step>[:arg]".
constexpr const char* kScript = R"(
calls = {}
local function logger(class, step)
    return function(self, arg)
        calls[#calls + 1] = class .. "." .. step .. (arg ~= nil and (":" .. tostring(arg)) or "")
    end
end
Full = {}
for _, step in ipairs({"Awake", "Start", "OnEnable", "OnDisable", "OpenAniEnd", "CloseAniEnd", "SetParam", "OnDestroy"}) do
    Full[step] = logger("Full", step)
end
Partial = { OnEnable = logger("Partial", "OnEnable") }
Failing = { SetParam = function(self, p) error("bad parameter " .. tostring(p)) end }
binds = 0
function bind(window, class, data, objects)
    binds = binds + 1
    return setmetatable({ class = class, data = data, n = 0 }, { __index = _G[class] })
end
function count(self) self.n = self.n + 1 end
)";

// Joins the script's global bind to the windows through WindowScriptsHook. The counter binds
// therefore shows whether a window had its Lua object made for it or was handed one, and the calls
// list shows which steps reached the class and in what order.
class BridgeUIBaseTest : public framework::testing::ScriptedWindowTest {
protected:
    void SetUp() override {
        ScriptedWindowTest::SetUp();
        StartScripts(kScript, [](engine::LuaState& lua) {
            WindowScriptsHook::Scripts scripts;
            // The hook keeps a reference to the Lua state, not a copy, so it must not be called
            // once the state is gone. A test that drops lua_ early resets the hook first.
            scripts.bindLua = [&lua](const engine::Value& window, const std::string& cls, const engine::Value& data,
                                     const engine::Value& objects) {
                // The script's bind returns one value, an instance table whose metatable looks
                // missing keys up in the class table. That lookup is how Awake, Start and the
                // other steps are found on the instance.
                return engine::LuaRef::FromValue(lua.Global("bind").Call({window, cls, data, objects}).at(0));
            };
            return scripts;
        });
    }

    BridgeUIBase* MakeWindow(const std::string& luaClass, bool activate = true) {
        auto* go = engine::GameObject::Create("W");
        // The object is inactive while the component is added and its fields are set, so the first
        // activation already finds the class name and the data. With activate = false it is
        // returned in that state, which leaves room to hand in a table before the window wakes.
        go->SetActive(false);
        auto* w = go->AddComponent<BridgeUIBase>();
        w->LuaClass = luaClass;
        w->SerializeData = "data";
        if (activate) go->SetActive(true);
        return w;
    }

    int64_t Global(const char* name) { return lua_->GlobalValue(name).AsInt(); }

};

TEST_F(BridgeUIBaseTest, EveryLifeCycleStepReachesTheLuaClass) {
    BridgeUIBase* w = MakeWindow("Full");
    EXPECT_EQ(Global("binds"), 1);
    EXPECT_EQ(w->Table().GetValue("data").ToString(), "data");
    EXPECT_EQ(Calls(), "Full.OnEnable");  // the bind made the object: no Awake forward
    // Start comes with the first frame and not with the activation, which is why it is absent from
    // the check above.
    Frames(1);
    w->SetParam(engine::Value(7));
    // The two animation steps below are called by hand on a window that is already inactive. The
    // later destruction therefore adds OnDestroy but no second OnDisable.
    w->gameObject()->SetActive(false);
    w->OpenAniEnd();
    w->CloseAniEnd();
    engine::Destroy(w->gameObject());
    // Destroy takes effect with the next frame, so OnDestroy can only be looked for after it.
    Frames(1);
    EXPECT_EQ(Calls(), "Full.OnEnable Full.Start Full.SetParam:7 Full.OnDisable Full.OpenAniEnd Full.CloseAniEnd Full.OnDestroy");
}

TEST_F(BridgeUIBaseTest, ATableGivenBeforeCreationGetsAwakeInsteadOfABind) {
    BridgeUIBase* w = MakeWindow("Full", false);
    // An empty table that finds the steps in Full through its metatable, like the one bind would
    // make but without raising binds.
    auto table = engine::LuaRef::FromValue(lua_->DoString("return setmetatable({}, { __index = Full })").at(0));
    w->Bind(table, "Full");
    w->gameObject()->SetActive(true);
    EXPECT_EQ(Global("binds"), 0);
    EXPECT_EQ(Calls(), "Full.Awake Full.OnEnable");
    EXPECT_EQ(w->Table(), table);
}

TEST_F(BridgeUIBaseTest, StepsTheClassLacksAreSkippedAndNoDialogAnimationPlays) {
    int announced = 0;
    framework::Notification::Listen("EVENT_DIALOG_OPEN_ANI_END",
                                    framework::Callback::Anonymous([&](const engine::Args&) { ++announced; }), &announced);
    auto* go = engine::GameObject::Create("W");
    go->SetActive(false);
    auto* w = go->AddComponent<BridgeUIBase>();
    w->LuaClass = "Partial";
    // An animation type is set on purpose. The 40 frames below last 0.4 s, longer than the 0.25 s
    // a CSUIBase dialog takes to announce its opening, so an animation started here would show in
    // announced or in the scale.
    w->AniType = framework::UI_ANI_TYPE::ScaleAni;
    go->SetActive(true);
    EXPECT_NO_THROW(w->OpenAniEnd());
    EXPECT_NO_THROW(w->SetParam(engine::Value("x")));
    Frames(40, 0.01f);
    EXPECT_EQ(Calls(), "Partial.OnEnable");
    EXPECT_EQ(announced, 0);
    EXPECT_FLOAT_EQ(go->transform()->localScale().x, 1.0f);
}

TEST_F(BridgeUIBaseTest, NoClassOrNoTableCallsNothing) {
    // An empty class name is enough to suppress the bind. The window then holds no table, and even
    // a direct LazyCall has to return quietly.
    BridgeUIBase* w = MakeWindow("");
    EXPECT_EQ(Global("binds"), 0);
    EXPECT_FALSE(w->Table());
    EXPECT_NO_THROW(w->LazyCall("OnEnable"));
    EXPECT_EQ(Calls(), "");
}

TEST_F(BridgeUIBaseTest, AScriptErrorReachesTheCaller) {
    BridgeUIBase* w = MakeWindow("Failing");
    try {
        w->SetParam(engine::Value(3));
        FAIL() << "no error";
    } catch (const engine::LuaError& e) {
        // Lua's error puts the script position in front of a string message, so the text is
        // searched for and not compared as a whole.
        EXPECT_NE(std::string(e.what()).find("bad parameter 3"), std::string::npos) << e.what();
    }
}

TEST_F(BridgeUIBaseTest, AWindowOutlivingTheScriptsCallsNothing) {
    BridgeUIBase* w = MakeWindow("Full");
    // The order matters: the hook holds a reference to the Lua state, so it goes before the state
    // does. The window still has its table reference afterwards, and neither SetParam nor its
    // destruction may call into the closed state.
    WindowScriptsHook::Reset();
    lua_.reset();
    EXPECT_NO_THROW(w->SetParam(engine::Value(1)));
    engine::Destroy(w->gameObject());
    Frames(1);
}

TEST_F(BridgeUIBaseTest, UpdateRoutinesRunOncePerWaitAndEndWithTheWindow) {
    // The index picks the wait: 0 is the next frame, 1 the fixed step, 2 the end of the frame. Six
    // frames of 0.01 s make 0.06 s, hence three steps of 0.02 s and three calls. Four frames of
    // 0.05 s cover ten fixed steps yet give four calls, because the routine advances at most once
    // a frame there.
    struct Case {
        const char* what;
        int index;
        float frameTime;
        int frames;
        int64_t calls;
    };
    // The fixed step is 0.02 s: frames of 0.01 s see a fixed step every second frame.
    const Case cases[] = {
        {"next frame", 0, 0.01f, 6, 6},
        {"fixed step, two frames per step", 1, 0.01f, 6, 3},
        {"fixed step, several steps in one frame", 1, 0.05f, 4, 4},
        {"end of frame", 2, 0.01f, 6, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        BridgeUIBase* w = MakeWindow("Full");
        engine::Time::SetFixedDeltaTime(0.02f);
        Frames(1, c.frameTime);
        // The script's count adds one to n on the table it gets as self. The bind set n to 0 on
        // the instance, so every window in the loop counts from zero.
        w->RegisterUpdate(c.index, lua_->Global("count"));
        Frames(c.frames, c.frameTime);
        EXPECT_EQ(w->Table().GetValue("n").AsInt(), c.calls);
        w->gameObject()->SetActive(false);  // deactivation ends the routine
        // Activating the window again does not bring the routine back; n has to stay the same over
        // three more frames.
        w->gameObject()->SetActive(true);
        Frames(3, c.frameTime);
        EXPECT_EQ(w->Table().GetValue("n").AsInt(), c.calls);
        engine::Destroy(w->gameObject());
        Frames(1);
    }
}

TEST_F(BridgeUIBaseTest, RegisterUpdateRefusesAnUnknownWait) {
    BridgeUIBase* w = MakeWindow("Full");
    // Valid indices run from 0 to 2, so 3 and -1 are the nearest wrong values on either side.
    EXPECT_THROW(w->RegisterUpdate(3, lua_->Global("count")), std::out_of_range);
    EXPECT_THROW(w->RegisterUpdate(-1, lua_->Global("count")), std::out_of_range);
}

TEST_F(BridgeUIBaseTest, DestructionDropsTheBusRegistrationsOwnedByTheTable) {
    BridgeUIBase* w = MakeWindow("Full");
    int heard = 0;
    framework::Notification::Listen("LUA_EVENT", framework::Callback::Anonymous([&](const engine::Args&) { ++heard; }),
                                    framework::Owner(w->Table().core()));
    engine::Destroy(w->gameObject());
    Frames(1);
    framework::Notification::Trigger("LUA_EVENT");
    EXPECT_EQ(heard, 0);
}

}  // namespace
