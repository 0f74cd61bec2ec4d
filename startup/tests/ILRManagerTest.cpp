/*
 * Feeds small Lua scripts to the manager as its game data and checks which entry functions it
 * binds and calls, and in what order. The script keeps its own call log, and the expectations read
 * that log back through the same domain. The fixture serves the script from a package folder under
 * the test root, so a test writes the data before it calls StartGame. The later tests cover the
 * method invoker on a bare domain and the behaviour components that pass their start and end on to
 * the script.
 */
#include "startup/hotupdate/ILRManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "fishing/foundation/assets/AssetPackage.h"
#include "fishing/foundation/assets/FolderPackage.h"
#include "platform/core/Engine.h"
#include "platform/hotupdate/HotDomain.h"
#include "platform/testing/EngineTest.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "startup/hotupdate/ILRBehaviour.h"
#include "startup/hotupdate/ILRStaticMethod.h"

namespace startup {
namespace {

// An entry that records its calls in the global "calls" of its own state, read back through Calls.
std::string Entry(const std::string& release, const std::string& extra = "") {
    // The release text is pasted in as Lua source, so it must be an expression such as true or
    // false. The extra text comes after the standard functions and before the return, so a
    // definition there replaces the earlier one, as Main.Update(x) does in the binding test.
    // LateUpdate leaves no note and so stays out of the expected logs.
    return R"(
local Main = {}
local calls = {}
local function note(s) calls[#calls + 1] = s end
function Main.Start() note("Start") end
function Main.Update() note("Update") end
function Main.LateUpdate() end
function Main.CreateBehaviour(b, name) note("Create " .. name) end
function Main.DestroyBehaviour(b) note("Destroy") end
function Main.CheckReleaseDLL() note("Check") return )" +
           release + R"( end
function Main.LoadScene(scene, group) note("LoadScene " .. scene .. " " .. group) end
function Main.SetEngineDefine(d) note("Define " .. d) end
function Main.GetMultiplyBase() return 100 end
function Main.Calls() return table.concat(calls, ",") end
)" + extra + R"(
return { ["HotGame.Main"] = Main }
)";
}

class ILRManagerTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        base_ = std::make_unique<fishing::FolderPackage>("BasePackage", root() / "base");
        // The resolver hands out a raw pointer while the fixture keeps ownership, and answers null
        // for other package names.
        fishing::AssetPackages::Install([this](const std::string& name) -> fishing::AssetPackage* {
            return name == "BasePackage" ? base_.get() : nullptr;
        });
        engine::SingletonRegistry::Initialize();
    }
    void TearDown() override {
        // Runs while base_ is still alive, since the installed resolver points into this fixture.
        engine::Engine::Reset();
        EngineTest::TearDown();
    }
    void GameData(const std::string& text) { base_->AddText(ILRManager::kGameData, text); }
    // The log is a local of the script's own state, so it has to be read through the host's
    // domain, which must be loaded by then. Reading it adds no note.
    std::string Calls(ILRManager* host) {
        return host->ILRDomain()->Invoke(host->ILRDomain()->FindMethod(ILRManager::kEntryType, "Calls", 0), {}).AsString();
    }
    std::unique_ptr<fishing::FolderPackage> base_;
};

TEST_F(ILRManagerTest, StartBindsTheEntryChecksTheBuildThenStartsAndUpdatesEveryFrame) {
    GameData(Entry("true"));
    ILRManager* host = ILRManager::Create();
    EXPECT_TRUE(ILRManager::IsValid);
    ASSERT_TRUE(host->StartGame());
    EXPECT_EQ(host->MultiplyBase(), 100);
    EXPECT_EQ(host->GameAssemblyTypes(), std::vector<std::string>{"HotGame.Main"});
    host->LoadScene("login", "FishPackage");
    engine::Engine::Tick(0.01f);
    // Defines come first, then the release check, then Start. LoadScene is noted when it is
    // called, and Update comes from the single tick. GetMultiplyBase was called too but leaves no
    // note.
    EXPECT_EQ(Calls(host), "Define FISH_PLUGIN,Define ANDROID,Check,Start,LoadScene login FishPackage,Update");

    engine::SingletonRegistry::DestroySingleton<ILRManager>();
    EXPECT_FALSE(ILRManager::IsValid);
    EXPECT_EQ(ILRManager::Instance(), nullptr);
}

// A debug build is refused before Start, and its per-frame call still runs.
TEST_F(ILRManagerTest, ADebugBuildIsRefusedBeforeStart) {
    GameData(Entry("false"));
    ILRManager* host = ILRManager::Create();
    EXPECT_FALSE(host->StartGame());
    engine::Engine::Tick(0.01f);
    // Update appears although StartGame returned false, because the entry was already bound when
    // the check refused it.
    EXPECT_EQ(Calls(host), "Define FISH_PLUGIN,Define ANDROID,Check,Update");
}

TEST_F(ILRManagerTest, AnEntryThatCannotBeBoundStartsNothing) {
    // The script "return 1" yields no table of types, Update(x) has one parameter where the host
    // expects none, and assigning nil removes GetMultiplyBase from the table.
    struct Case {
        const char* what;
        std::string text;
    } cases[] = {
        {"no game data", ""},
        {"not an assembly", "return 1"},
        {"Update takes a parameter", Entry("true", "function Main.Update(x) end")},
        {"no GetMultiplyBase", Entry("true", "Main.GetMultiplyBase = nil")},
    };
    for (const auto& c : cases) {
        // The case without data has to come first: the package keeps the text of an earlier case,
        // so a later empty one would still find it.
        if (!c.text.empty()) GameData(c.text);
        ILRManager* host = ILRManager::Create();
        EXPECT_FALSE(host->StartGame()) << c.what;
        engine::Engine::Tick(0.01f);  // no per-frame call into a half-bound entry
        // Some cases end with no domain or no Calls function, so both are checked before the log
        // is read.
        if (host->ILRDomain() && host->ILRDomain()->FindMethod(ILRManager::kEntryType, "Calls", 0))
            EXPECT_EQ(Calls(host).find("Update"), std::string::npos) << c.what;
        engine::SingletonRegistry::DestroySingleton<ILRManager>();
    }
}

TEST_F(ILRManagerTest, InvokersCheckTheirArgumentCountBeforeCalling) {
    engine::HotDomain domain;
    ASSERT_TRUE(domain.LoadAssembly(Entry("true"), "GameData", nullptr));
    // The count of 1 is used twice: to find the method, and to check the number of arguments on
    // Invoke. Zero and two arguments are refused before the script runs.
    ILRStaticMethod define(domain, ILRManager::kEntryType, "SetEngineDefine", 1);
    EXPECT_THROW(define.Invoke(), std::out_of_range);
    EXPECT_THROW(define.Invoke(engine::Value("a"), engine::Value("b")), std::out_of_range);
    // An explicit list is counted by its elements, so an empty one means no arguments, not one.
    EXPECT_THROW(define.Invoke(engine::Args{}), std::out_of_range);
    define.Invoke(engine::Value("one"));
    ILRStaticMethod calls(domain, ILRManager::kEntryType, "Calls", 0);
    // A single note shows that the three refused calls did not enter the script.
    EXPECT_EQ(calls.Invoke().AsString(), "Define one");
    // Start takes no parameter, so the mismatch shows when the invoker is constructed and not at
    // its first call.
    EXPECT_THROW(ILRStaticMethod(domain, ILRManager::kEntryType, "Start", 1), std::runtime_error);
}

// Behaviours reach the game logic only while the host is valid, and are told of their end only
// when their start reached it.
TEST_F(ILRManagerTest, BehavioursReachTheGameLogicOnlyWhileTheHostIsValid) {
    engine::Debug::Capture log;
    auto* early = engine::GameObject::Create("early");
    // Inactive while the component is added, so that ClassName is in place before the behaviour
    // wakes.
    early->SetActive(false);
    early->AddComponent<ILRBehaviour>()->ClassName = "Early";
    early->SetActive(true);  // wakes before the host exists
    EXPECT_TRUE(log.Contains("ILRManager is not Valid!!!!!! : Early"));

    GameData(Entry("true"));
    ILRManager* host = ILRManager::Create();
    ASSERT_TRUE(host->StartGame());
    auto* go = engine::GameObject::Create("fish");
    go->SetActive(false);
    go->AddComponent<ILRBehaviour>()->ClassName = "FishView";
    go->SetActive(true);
    auto* late = engine::GameObject::Create("late")->AddComponent<ILRBehaviour>();  // no class yet
    late->AwakeBehaviour("Late");
    // A second call keeps the first name and logs a message; the script still sees one Create for
    // this behaviour.
    late->AwakeBehaviour("Again");
    EXPECT_EQ(late->ClassName, "Late");
    EXPECT_TRUE(log.Contains("ILRBehaviour Late is initialized."));
    engine::DestroyImmediate(go);
    engine::DestroyImmediate(early);
    // Two objects were destroyed but there is one Destroy: it belongs to fish, since early did not
    // reach the script at its start. The object late is still alive.
    EXPECT_EQ(Calls(host), "Define FISH_PLUGIN,Define ANDROID,Check,Start,Create FishView,Create Late,Destroy");
}

TEST_F(ILRManagerTest, CachedObjectsByNameAndIndex) {
    engine::Debug::Capture log;
    auto* b = engine::GameObject::Create("view")->AddComponent<ILRBehaviour>();
    // Two objects share a name, so the lookup has to pass over the destroyed one and return the
    // living one.
    auto* gone = engine::GameObject::Create("shadow");
    auto* kept = engine::GameObject::Create("shadow");
    b->CacheObjects = {engine::Ref<engine::GameObject>(gone), engine::Ref<engine::GameObject>(kept), nullptr};
    engine::DestroyImmediate(gone);
    EXPECT_EQ(b->GetCacheObject("shadow"), kept);
    EXPECT_EQ(b->GetCacheObject("none"), nullptr);
    EXPECT_TRUE(log.Contains("Not found cached game object by name: none"));
    // The list has three slots, so 0 to 2 are in range. Slot 2 holds null and is returned without
    // a warning, while -1 and 3 lie outside and give null with a warning.
    struct Case {
        int index;
        engine::GameObject* found;
        const char* warning;
    } cases[] = {{1, kept, nullptr},
                 {2, nullptr, nullptr},
                 {-1, nullptr, "Not found cached game object by index: -1"},
                 {3, nullptr, "Not found cached game object by index: 3"}};
    for (const auto& c : cases) {
        log.Clear();
        EXPECT_EQ(b->GetCacheObject(c.index), c.found) << c.index;
        if (c.warning) EXPECT_TRUE(log.Contains(c.warning)) << c.index;
        else EXPECT_FALSE(log.Contains("Not found")) << c.index;
    }
}

}  // namespace
}  // namespace startup
