// The services side of the windows' hooks: the hall asset facade serves templates and texts,
// the Lua host serves the window table, the window steps and the bind function, and the Lua
// callbacks serve the event dispatch; each is taken back when its owner stops.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "framework/hooks/WindowAssetsHook.h"
#include "framework/hooks/WindowScriptsHook.h"
#include "framework/windows/BridgeUIBase.h"
#include "framework/events/Notification.h"
#include "framework/windows/CSUIBase.h"
#include "framework/windows/LuaUIBase.h"
#include "framework/windows/UIManager.h"
#include "framework/windows/WindowClassSerializers.h"
#include "framework/windows/WindowSerializers.h"
#include "platform/core/Debug.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/MonoBehaviour.h"
#include "platform/lua/LuaState.h"
#include "platform/testing/EngineTest.h"
#include "platform/ui/UiSerializers.h"
#include "services/assets/MJAsset.h"
#include "services/config/Configs.h"
#include "services/lua/GameInterface.h"
#include "services/lua/LuaManager.h"
#include "services/tests/SampleHallPackage.h"

namespace services {
namespace {

using framework::WindowAssetsHook;
using framework::WindowScriptsHook;
const std::string kHallLua = std::string(CLIENT_CONTENT_DIR) + "/packages/MjPackage/Assets/Lua";

// An empty component whose only use is to give LuaManager a MonoBehaviour to start with.
class Host : public engine::MonoBehaviour {
    ENGINE_COMPONENT(Host, "WindowHooksTestHost")
};

// Registers the component types and window classes and opens the sample package, but leaves out
// MJAsset::InitAsset, so that each test can call it and see what it installs.
class WindowAssetsHookTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::RegisterUiComponents();
        framework::RegisterWindowComponents();
        framework::RegisterWindowClasses();
        // Opening the package needs frames to pass, so the fixture lends it its own frame pump.
        testing::OpenSampleHallPackage(root() / "packed", [](int n) { Frames(n); });
    }
};

TEST_F(WindowAssetsHookTest, InitAssetServesTemplatesOnTheOrdinaryListAndTextsAtOnce) {
    // Without this check an installation left over from elsewhere would let the next assertion
    // pass even if InitAsset did nothing.
    EXPECT_FALSE(WindowAssetsHook::Installed());
    MJAsset::InitAsset();
    ASSERT_TRUE(WindowAssetsHook::Installed());
    const auto& assets = WindowAssetsHook::Get();

    engine::GameObject* instance = nullptr;
    WindowAssetsHook::Handle handle;
    // The callback writes to the two locals above by reference, so the frames that deliver it must
    // be run before this test returns.
    assets.loadPrefabAsync("Assets/GameRes/Prefabs/HallPanel.prefab",
                           [&](engine::GameObject* go, const WindowAssetsHook::Handle& h) {
                               instance = go;
                               handle = h;
                           });
    Frames(3);
    ASSERT_NE(instance, nullptr);
    EXPECT_TRUE(handle);
    EXPECT_EQ(instance->name(), "HallPanel");  // after the template's file
    EXPECT_NE(instance->GetComponent<framework::LuaUIBase>(), nullptr);
    // The loaded template is held in the cache list and not in the keep list; this is the ordinary
    // list of the test's name. The text load below is not counted here.
    EXPECT_EQ(MJAsset::cacheHandleCount(), 1u);
    EXPECT_EQ(MJAsset::keepHandleCount(), 0u);

    // No frame is run between this call and its check, so the text has to come back from the call
    // itself. The search for one known window name avoids pinning the whole file.
    auto text = assets.loadText("Assets/AssetsMJ/ABRes/UIConfigs/UIConfigs.json");
    ASSERT_TRUE(text);
    EXPECT_NE(text->find("\"NoticePanel\""), std::string::npos);
}

TEST_F(WindowAssetsHookTest, FailuresAreLoggedAndCallNothing) {
    MJAsset::InitAsset();
    const auto& assets = WindowAssetsHook::Get();
    // asTemplate picks which of the two loaders gets the path, and logged is a fragment that the
    // error message must contain. The last two rows of the table pair an existing asset with the
    // wrong loader.
    struct Case {
        const char* what;
        const char* path;
        bool asTemplate;
        const char* logged;
    };
    const Case cases[] = {
        {"a template that does not exist", "Assets/GameRes/Prefabs/Missing.prefab", true, "Missing.prefab"},
        // A text is no template: the manager must not be handed an instance that is not there.
        {"a text loaded as a template", "Assets/AssetsMJ/ABRes/UIConfigs/UIConfigs.json", true, "UIConfigs.json"},
        {"a text that does not exist", "Assets/AssetsMJ/ABRes/UIConfigs/Missing.json", false, "Missing.json"},
        {"a template loaded as a text", "Assets/GameRes/Prefabs/HallPanel.prefab", false, "not a text asset"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new capture for each case, so an error logged by one case cannot satisfy the next one.
        // This matters because two cases share the fragment of a real file's path.
        engine::Debug::Capture capture;
        bool called = false;
        if (c.asTemplate) {
            assets.loadPrefabAsync(c.path, [&](engine::GameObject*, const WindowAssetsHook::Handle&) { called = true; });
            // The frames give a wrongly made callback the time to arrive; checking at once would
            // pass even if it came later.
            Frames(3);
        } else {
            // A failed text load is an empty optional, which a caller can tell from a text asset
            // that is merely empty.
            EXPECT_EQ(assets.loadText(c.path), std::nullopt);
        }
        EXPECT_FALSE(called);
        EXPECT_TRUE(capture.Contains(engine::LogType::Error, c.logged));
    }
}

// Prepares a host object but starts no scripts, so a test can look at the hook table before,
// during and after the life of the Lua state. Start may be called again after Close within one
// test.
class WindowScriptsHookTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Configs::resPlayMode = 0;
        host_ = engine::GameObject::Create("loading")->AddComponent<Host>();
    }
    // The script callbacks are dropped first, while the Lua state they belong to is still open;
    // then the state is closed and its manager destroyed. Configs is reset because SetUp changed a
    // static setting that would otherwise reach later tests.
    void TearDown() override {
        GameInterface::Instance()->ClearLuaFunction();
        GameInterface::DestorySingle();
        LuaManager::Instance()->Close();
        LuaManager::DestorySingle();
        Configs::Reset();
        EngineTest::TearDown();
    }
    // kHallLua has no trailing slash, so it is added here. With isbuild set, the manager starts
    // without running LuaInit, and the window steps stay empty.
    void Start(bool isbuild = false) { LuaManager::Instance()->InitLuaManager(host_, kHallLua + "/", isbuild); }
    // Usable only between Start and Close, since it dereferences the manager's current state.
    engine::LuaState& Lua() { return *LuaManager::Instance()->lua; }

    Host* host_ = nullptr;
};

TEST_F(WindowScriptsHookTest, TheStartedScriptsServeTheWindowTableStepsAndBindUntilClose) {
    // Get() can be called before any scripts run; it then holds empty functions, so callers test
    // the member they need rather than the table.
    EXPECT_FALSE(WindowScriptsHook::Get().luaUIConfig);
    Start();
    const auto& scripts = WindowScriptsHook::Get();
    ASSERT_TRUE(scripts.luaUIConfig && scripts.windowFunction && scripts.bindLua);

    auto config = scripts.luaUIConfig();
    ASSERT_TRUE(config);
    ASSERT_EQ(config->size(), 1u);
    EXPECT_EQ((*config)[0].name, "HallPanel");
    EXPECT_EQ((*config)[0].templatePath.ToString(), "Assets/GameRes/Prefabs/HallPanel.prefab");
    EXPECT_EQ((*config)[0].scriptPath.ToString(), "hall/HallPanel");

    // Pairs each step name with the address of LuaManager's static slot, so the loop compares
    // against the slot itself and not a copy taken earlier.
    const std::pair<const char*, engine::LuaRef*> steps[] = {
        {"Awake", &LuaManager::funcAwake},         {"OnEnable", &LuaManager::funcEnable},
        {"Start", &LuaManager::funcStart},         {"OnDisable", &LuaManager::funcDisable},
        {"OnDestroy", &LuaManager::funcDestroy},   {"SetParam", &LuaManager::funcSetParam},
    };
    for (const auto& [name, fn] : steps) {
        // Checked first because two empty references could compare equal, and the next line would
        // then prove nothing.
        ASSERT_TRUE(*fn) << name;
        EXPECT_EQ(scripts.windowFunction(name), *fn) << name;
    }
    EXPECT_FALSE(scripts.windowFunction("Update"));  // not a window step of the hook

    auto* go = engine::GameObject::Create("Shop");
    // The object is switched off before the component is added, so the window is bound by the
    // explicit bindLua call below while its object is inactive.
    go->SetActive(false);
    auto* window = go->AddComponent<framework::BridgeUIBase>();
    window->SerializeObjects = {engine::Ref<engine::Object>(host_), engine::Ref<engine::Object>(go)};
    // The arguments are the window, its script path, its data text and an empty parameter. The
    // path and the data come back as className and data in the table checked below.
    engine::LuaRef table = scripts.bindLua(engine::Value(window), "hall/HallView", engine::Value("{}"), engine::Value());
    ASSERT_TRUE(table.isTable());
    EXPECT_EQ(table.GetValue("className").ToString(), "hall/HallView");
    EXPECT_EQ(table.GetValue("data").ToString(), "{}");
    // The window's objects reach the scripts as an array.
    Lua().SetGlobal("probe", table.ToValue());
    // The # operator counts an array part, so 2 shows that both entries of SerializeObjects
    // arrived under the keys 1 and 2.
    EXPECT_EQ(Lua().DoString("return #probe.objects").at(0).AsInt(), 2);

    // Closing must empty all three functions, otherwise windows could still call into a Lua state
    // that is gone.
    LuaManager::Instance()->Close();
    EXPECT_FALSE(WindowScriptsHook::Get().luaUIConfig);
    EXPECT_FALSE(WindowScriptsHook::Get().windowFunction);
    EXPECT_FALSE(WindowScriptsHook::Get().bindLua);
}

TEST_F(WindowScriptsHookTest, WindowTableShapes) {
    struct Case {
        const char* what;
        const char* script;
        // An empty optional means that there is no table at all, while 0 means a table without
        // windows; the two must stay apart.
        std::optional<size_t> entries;
        const char* firstScript;  // script path of the first entry as text ("" for none)
    };
    const Case cases[] = {
        {"no table", "LuaUIConfig = nil", std::nullopt, ""},
        {"an empty table", "LuaUIConfig = {}", 0, ""},
        {"entries come by name", "LuaUIConfig = { B = {'b.prefab', 'b'}, A = {'a.prefab', 'a'} }", 2, "a"},
        {"a script path that is not text stays as it is", "LuaUIConfig = { A = {'a.prefab', 7} }", 1, "7"},
        {"an entry that is not a list has neither path", "LuaUIConfig = { A = 'a.prefab' }", 1, ""},
        {"keys that are not names are no windows", "LuaUIConfig = { 'x', A = {'a.prefab', 'a'} }", 1, "a"},
    };
    Start();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Replaces the global in the running state. The hook reads the table when it is called, so
        // no restart is needed between cases.
        Lua().DoString(c.script);
        auto config = WindowScriptsHook::Get().luaUIConfig();
        ASSERT_EQ(config.has_value(), c.entries.has_value());
        if (!config) continue;
        ASSERT_EQ(config->size(), *c.entries);
        if (!config->empty()) {
            // Only the first entry is checked, after ordering by name: for B and A it is A's "a".
            // The number 7 becomes "7" through ToString, and a missing path becomes "".
            EXPECT_EQ((*config)[0].scriptPath.ToString(), c.firstScript);
        }
    }
    // The order is the names' order.
    Lua().DoString("LuaUIConfig = { B = {'b.prefab', 'b'}, A = {'a.prefab', 'a'} }");
    // The table is written with B first, and A still comes out first. Lua's own traversal has no
    // fixed order, so the hook has to impose one.
    EXPECT_EQ((*WindowScriptsHook::Get().luaUIConfig())[0].name, "A");
}

TEST_F(WindowScriptsHookTest, BuildModeAndStartLuaServeTheScriptsToo) {
    Start(true);
    ASSERT_TRUE(WindowScriptsHook::Get().bindLua);
    EXPECT_FALSE(WindowScriptsHook::Get().windowFunction("Awake"));  // LuaInit did not run
    LuaManager::Instance()->Close();
    // The second start follows a Close in the same test, so it also shows that the hook can be
    // filled again after being emptied.
    Start();
    LuaManager::Instance()->StartLua();
    EXPECT_EQ(WindowScriptsHook::Get().windowFunction("Awake"), LuaManager::funcAwake);
    // Rules out that the comparison above held only because both sides were empty.
    EXPECT_TRUE(LuaManager::funcAwake);
}

TEST_F(WindowScriptsHookTest, TheCallbacksServeTheDispatchFromInitUntilTheyAreCleared) {
    Start();
    // Empties the script's record of calls, so that calls[1] below is the event sent by this test.
    // Lua allows setting existing fields to nil during pairs.
    Lua().DoString("local G = require('Data/GameData'); for i in pairs(G.calls) do G.calls[i] = nil end");
    // Running scripts alone do not serve the dispatch; it appears only with GameInterface's Init.
    EXPECT_FALSE(WindowScriptsHook::Get().dispatchEvent);
    GameInterface::Instance()->Init();
    ASSERT_TRUE(WindowScriptsHook::Get().dispatchEvent);
    WindowScriptsHook::Get().dispatchEvent("EVENT_WINDOW_STATE_CHANGE", {true, "HallPanel"});
    // The script records the event name and its arguments joined by commas, so one string checks
    // the name, the order and the conversion of both values.
    EXPECT_EQ(Lua().DoString("return require('Data/GameData').calls[1]").at(0).ToString(),
              "DispatchEvent:EVENT_WINDOW_STATE_CHANGE,true,HallPanel");

    // ClearLuaFunction and Clear must each take the dispatch back, and Init must be able to
    // install it again after either.
    GameInterface::Instance()->ClearLuaFunction();
    EXPECT_FALSE(WindowScriptsHook::Get().dispatchEvent);
    GameInterface::Instance()->Init();
    ASSERT_TRUE(WindowScriptsHook::Get().dispatchEvent);
    GameInterface::Instance()->Clear();
    EXPECT_FALSE(WindowScriptsHook::Get().dispatchEvent);
    // A restart of the scripts keeps the window hooks apart from the dispatch's own life.
    GameInterface::Instance()->Init();
    LuaManager::Instance()->StartLua();
    EXPECT_TRUE(WindowScriptsHook::Get().dispatchEvent);
}

// The sample package's windows opened by name, as the hall does after login: a Lua window from
// the scripts' table and a compiled dialog from the package's window table.
class SampleWindowsTest : public WindowScriptsHookTest {
protected:
    // The order matters: the package is opened before InitAsset, the scripts start before
    // GameInterface binds to them, and UIRoot exists before UIManager's Init. RegisterUIPath comes
    // last, when the script table and the package's table can both be read.
    void SetUp() override {
        WindowScriptsHookTest::SetUp();
        engine::RegisterUiComponents();
        framework::RegisterWindowClasses();
        testing::OpenSampleHallPackage(root() / "packed", [](int n) { Frames(n); });
        MJAsset::InitAsset();
        Start();
        GameInterface::Instance()->Init();
        engine::GameObject::Create("UIRoot");
        framework::UIManager::Instance()->Init();
        framework::UIManager::RegisterUIPath();
    }
    void TearDown() override {
        engine::Engine::Reset();  // the windows go while the scripts still run
        WindowScriptsHookTest::TearDown();
    }
    // Gives the first returned value, so the code passed in must contain a return.
    engine::Value Eval(const std::string& code) { return Lua().DoString(code).at(0); }
};

TEST_F(SampleWindowsTest, TheHallPanelRunsItsScriptAndTheNoticeDialogAnimates) {
    using framework::UIManager;
    EXPECT_EQ(UIManager::GetUIPath("HallPanel"), "Assets/GameRes/Prefabs/HallPanel.prefab");
    EXPECT_EQ(UIManager::GetUIPath("NoticePanel"), "Assets/GameRes/Prefabs/NoticePanel.prefab");

    framework::UIBase* opened = nullptr;
    UIManager::OpenUIAsyn("HallPanel", [&](framework::UIBase* w) { opened = w; }, engine::Value("welcome"));
    Frames(3);
    // The cast gives null both when the window never opened and when it has another type, so one
    // assertion covers both.
    auto* hall = dynamic_cast<framework::LuaUIBase*>(opened);
    ASSERT_NE(hall, nullptr);
    EXPECT_EQ(hall->luaScriptPath, "hall/HallPanel");
    // Kept as Lua text and evaluated anew each time. It is built while the window lives, because
    // the last check needs the id after the window is destroyed.
    const std::string object = "LuaUIManager.windows['" + hall->UniqueId() + "']";
    EXPECT_EQ(Eval("return " + object + ".param").ToString(), "welcome");
    EXPECT_EQ(Eval("return " + object + ".shown").AsInt(), 1);
    // The state event reached the scripts with the window itself.
    EXPECT_EQ(Eval("local c = require('Data/GameData').calls; return c[#c]").ToString(),
              "DispatchEvent:EVENT_WINDOW_STATE_CHANGE,true, (LuaUIBase)");

    std::vector<std::string> ends;
    // Listening starts before the dialog is opened, so its end event cannot be missed.
    framework::Notification::Listen(
        "EVENT_DIALOG_OPEN_ANI_END",
        framework::Callback::Anonymous([&](const engine::Args& a) { ends.push_back(a.at(0).ToString()); }), &ends);
    UIManager::OpenUIAsyn("NoticePanel");
    Frames(3);
    auto* notice = dynamic_cast<framework::CSUIBase*>(UIManager::GetOpenUI("NoticePanel"));
    ASSERT_NE(notice, nullptr);
    EXPECT_NE((*notice)["close"], nullptr);
    // Twenty steps of 0.02 make 0.4 seconds for the opening animation to finish.
    Frames(20, 0.02f);
    // Comparing the whole list also fails if the event comes twice or names another window.
    EXPECT_EQ(ends, std::vector<std::string>{"NoticePanel"});

    UIManager::DestroyUI(hall);
    // Lets a frame pass after DestroyUI before the script's table is examined.
    Frames(1);
    EXPECT_TRUE(Eval("return " + object + " == nil").AsBool());  // the script forgot the window
}

}  // namespace
}  // namespace services
