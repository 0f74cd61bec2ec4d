/*
 * Runs the hall's start-up against a fake host, from MJDataManager::Init through loading and login
 * to the hall. Tests trigger notifications and complete or fail the queued loads by hand, then
 * check the game state and the recorded calls. Because a load ends only when a test says so, each
 * stage can be inspected while it is still waiting. The derived fixtures reuse the setup for
 * preloading and for configuration lookups, and a last test starts the same path from a script.
 */
#include <gtest/gtest.h>

#include "framework/events/Notification.h"
#include "framework/logging/MJDebug.h"
#include "mahjong/hall/config/MJConfigManager.h"
#include "mahjong/hall/flow/GameManager.h"
#include "mahjong/hall/flow/MJDataManager.h"
#include "mahjong/hall/flow/Preloading.h"
#include "mahjong/hall/protocol/NetWorkWrapper.h"
#include "mahjong/hall/tests/FakeHallHost.h"
#include "platform/core/Debug.h"
#include "platform/testing/EngineTest.h"

namespace mahjong {
namespace {

using framework::GameStates;
using framework::Notification;

class HallStartupTest : public engine::testing::EngineTest {
protected:
    // The base fixture is set up first; then the shared host callbacks are pointed at this test's
    // own recorder.
    void SetUp() override {
        EngineTest::SetUp();
        framework::MJDebug::IsOutputConsole = true;
        host.Install();
    }
    void TearDown() override {
        // The flag is static and outlives the test, so it is turned off again.
        framework::MJDebug::IsOutputConsole = false;
        EngineTest::TearDown();
    }
    bool InState(GameStates s) { return GameManager::Instance()->IsInState(s); }
    void InstallManagers() {
        for (int i = 0; i < static_cast<int>(MJDataManager::Slot::Count); ++i) {
            auto slot = static_cast<MJDataManager::Slot>(i);
            // i is captured by value because the callbacks run long after the loop has ended.
            MJDataManager::Install(slot, {[this, i] {
                                              host.calls.push_back("init " + std::to_string(i));
                                              if (!registered[i]) {
                                                  registered[i] = true;
                                                  ++registrations[i];
                                              }
                                          },
                                          [this, i] { registered[i] = false; },
                                          [this, i] { host.calls.push_back("destroy " + std::to_string(i)); }});
        }
    }

    testing::FakeHallHost host;
    // Indexed by slot number, so both arrays need at least as many entries as there are slots.
    bool registered[9] = {};
    int registrations[9] = {};
};

TEST_F(HallStartupTest, InitEntersLoadingAndStartsEverythingBeforeAnyLoadCompletes) {
    InstallManagers();
    MJDataManager::Init();
    EXPECT_TRUE(InState(GameStates::LOADING));
    ASSERT_NE(NetWorkWrapper::GetInstance(), nullptr);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(registrations[i], 1) << i;
    // The loop above has already shown that both slots were started, so neither position can be -1
    // here.
    EXPECT_LT(host.IndexOf("init 0"), host.IndexOf("init 8"));
    // One file of each group (five, in bundle mode) and the first configuration file wait.
    EXPECT_EQ(host.loads.size(), 6u);
    // The queue keeps request order, so the front is the first file asked for.
    EXPECT_EQ(host.loads.front().what, "asset:Assets/AssetsMJ/ABRes/Table/Common/HallPreLoad.prefab");
}

TEST_F(HallStartupTest, LoadingEndsInLoginBeforeTheScriptsHearInitLuaLocalData) {
    MJDataManager::Init();
    host.CompleteAll();
    EXPECT_TRUE(InState(GameStates::LOGIN));
    EXPECT_TRUE(GameManager::Instance()->isLoadIngEnd);
    const int loadingEnd = host.IndexOf("tec:BILOG_EVENT_MAIN_LOADING_END");
    const int login = host.IndexOf("Login");
    // The trailing space is part of the recorded line: the event is raised with an argument whose
    // text is empty.
    const int luaData = host.IndexOf("lua:DispatchEvent InitLuaLocalData ");
    // Proves the first call exists; the two less-than checks then prove the other two as well,
    // since each position must be above a non-negative one.
    ASSERT_GE(loadingEnd, 0);
    EXPECT_LT(loadingEnd, login);
    EXPECT_LT(login, luaData);
    EXPECT_EQ(host.Count("lua:DispatchEvent InitLuaLocalData "), 1u);
    EXPECT_EQ(MJConfigManager::Instance()->preloadJsonCnt, 2);
}

TEST_F(HallStartupTest, FirstUserInfoEntersTheHallAndASecondDoesNothing) {
    MJDataManager::Init();
    host.CompleteAll();
    // Drops the start-up calls, so the exact list below starts with what user_info causes.
    host.calls.clear();
    Notification::Trigger("user_info");
    EXPECT_TRUE(InState(GameStates::HALL));
    EXPECT_EQ(host.calls, (std::vector<std::string>{"lock", "pluginsInitRes", "changeAudio 1", "destroyWindows",
                                                    "stopBgAudio", "scene:Hall"}));
    host.calls.clear();
    // The game is already in HALL, and the repeated message must neither load the scene again nor
    // touch the windows.
    Notification::Trigger("user_info");
    EXPECT_TRUE(host.calls.empty());
}

TEST_F(HallStartupTest, LoginFailuresReopenTheLoginWindowAndStayInLogin) {
    MJDataManager::Init();
    host.CompleteAll();
    host.calls.clear();
    // Sent without an argument, so the expected list has no LoginFail line for it; the second
    // event carries a text, which is passed on to the scripts.
    Notification::Trigger("native_login_failed");
    Notification::Trigger("NATIVE_LOGIN_FAILED_1", {engine::Value("bad password")});
    EXPECT_TRUE(InState(GameStates::LOGIN));
    EXPECT_EQ(host.calls, (std::vector<std::string>{"open:LoginView", "close:NetLoading", "clearMainCanvas",
                                                    "open:LoginView", "close:NetLoading", "clearMainCanvas",
                                                    "lua:LoginFail bad password"}));
}

TEST_F(HallStartupTest, ScriptsMayChangeStateWithANumber) {
    MJDataManager::Init();
    // A floating-point 3 must be accepted as a state number. No load has completed, so the move to
    // LOGIN comes from this event alone.
    Notification::Trigger("GAME_STATE_CHANGE", {engine::Value(3.0)});
    EXPECT_TRUE(InState(GameStates::LOGIN));
    engine::Debug::Capture cap;
    // No state is registered under 9: the change is refused with a log entry and the current state
    // stays.
    Notification::Trigger("GAME_STATE_CHANGE", {engine::Value(int64_t{9})});
    EXPECT_TRUE(InState(GameStates::LOGIN));
    EXPECT_TRUE(cap.Contains("Try to change to unregisted state [9]"));
}

TEST_F(HallStartupTest, NativeLoginResultReachesAnalyticsWithoutItsTokens) {
    MJDataManager::Init();
    Notification::Trigger("native_login_success", {engine::Value(R"({"token":"s3cret","userId":5})")});
    // Takes the entry directly before LoginSuc, so the test also fixes the order: analytics first,
    // then the login result with its full text.
    const std::string tec = host.calls[static_cast<size_t>(host.IndexOf("LoginSuc {\"token\":\"s3cret\",\"userId\":5}") - 1)];
    EXPECT_EQ(tec.rfind("tec:BILOG_EVENT_LOGIN_SUC", 0), 0u);
    EXPECT_EQ(tec.find("s3cret"), std::string::npos) << tec;
}

TEST_F(HallStartupTest, AFailedPreloadIsReportedAndTheRunEnds) {
    bool failedEvent = false;
    Notification::Listen("PreloadingFailed",
                         framework::Callback::Anonymous([&](const engine::Args&) { failedEvent = true; }), nullptr);
    MJDataManager::Init();
    engine::Debug::Capture cap;
    // Fails the oldest pending load, which is the HallPreLoad.prefab expected in the error log.
    host.FailOne("no such bundle");
    EXPECT_TRUE(failedEvent);
    EXPECT_TRUE(cap.Contains(engine::LogType::Error, "HallPreLoad.prefab"));
    // One failed file ends the whole run, although files of the other groups are still pending.
    EXPECT_EQ(Preloading::Instance()->activeRuns(), 0u);
    host.CompleteAll();  // the other groups finishing later change nothing
    // The completion callback of a failed run must not fire, or the game would have moved on to
    // LOGIN.
    EXPECT_TRUE(InState(GameStates::LOADING));
    EXPECT_EQ(host.Count("Login"), 0u);
}

TEST_F(HallStartupTest, RemoveAllEventThenInitRegistersEveryKeyOnceMore) {
    InstallManagers();
    MJDataManager::Init();
    auto* router = NetWorkWrapper::GetInstance();
    struct L {
        void On(const MJMsgBody&) {}
    } l;
    // Serves as a marker for the router's tables; no message is sent, so the handler is never
    // called.
    router->RegisterMsg("game_x", &l, &L::On);
    MJDataManager::Init();  // without RemoveAllEvent the managers are registered already
    for (int i = 0; i < 9; ++i) EXPECT_EQ(registrations[i], 1) << i;
    // Drops the managers' registrations and empties the router, which lets the next Init register
    // again.
    MJDataManager::RemoveAllEvent();
    EXPECT_FALSE(router->HasKey("game_x"));
    MJDataManager::Init();
    // One registration from the first Init and one after RemoveAllEvent make 2; the Init in
    // between added none.
    for (int i : {4, 5, 6, 7}) EXPECT_EQ(registrations[i], 2) << i;
    host.calls.clear();
    MJDataManager::Clear();
    // The comparison is exact, so slots 0 to 7 must be destroyed in ascending order and slot 8
    // must not be.
    EXPECT_EQ(host.calls, (std::vector<std::string>{"destroy 0", "destroy 1", "destroy 2", "destroy 3", "destroy 4",
                                                    "destroy 5", "destroy 6", "destroy 7"}));
}

TEST_F(HallStartupTest, ChangeSceneFromAPluginKeepsTheWindows) {
    // With true as the second argument, destroyWindows is missing from the calls, while audio and
    // scene are handled as on the normal way into the hall.
    GameManager::Instance()->ChangeScene("Hall", true);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"changeAudio 1", "stopBgAudio", "scene:Hall"}));
}

class PreloadingTest : public HallStartupTest {};

TEST_F(PreloadingTest, GroupsRunSideBySideAndCompleteOnceAfterTheSlowest) {
    int done = 0;
    Preloading::Instance()->StarPreloading([&] { ++done; }, std::nullopt);
    // One file per group is pending, so the groups start together while the files within a group
    // load one after another.
    EXPECT_EQ(host.loads.size(), 5u);
    int files = host.CompleteAll();
    // The terms are the file counts of the five groups, 34 in total; the count includes files
    // requested as earlier ones completed.
    EXPECT_EQ(files, 4 + 15 + 1 + 12 + 2);
    EXPECT_EQ(done, 1);
}

TEST_F(PreloadingTest, OutsideBundleModeTheLuaGroupIsLeftOut) {
    host.abMode = false;
    int done = 0;
    Preloading::Instance()->StarPreloading([&] { ++done; }, std::nullopt);
    // The same sum without the last group of 2, so 32 files.
    EXPECT_EQ(host.CompleteAll(), 4 + 15 + 1 + 12);
    EXPECT_EQ(done, 1);
}

TEST_F(PreloadingTest, ATaggedRunRaisesItsEventAndAStartUpRunNone) {
    std::vector<std::string> ends;
    for (const char* e : {"LoadingEndPluginManager", "LoadingEnd"})
        Notification::Listen(e, framework::Callback::Anonymous([&, e](const engine::Args&) { ends.push_back(e); }), nullptr);
    Preloading::Instance()->Init();
    // Listening twice would start two runs for one trigger and put the event into ends twice.
    Preloading::Instance()->Init();  // listens once
    // The tag is appended to "LoadingEnd" to form the name of the event raised at the end.
    Notification::Trigger("StartPreloading", {engine::Value("PluginManager")});
    host.CompleteAll();
    EXPECT_EQ(ends, (std::vector<std::string>{"LoadingEndPluginManager"}));
    ends.clear();
    // Without a tag the run reports through its callback alone, so neither listener may hear
    // anything.
    Preloading::Instance()->StarPreloading([] {}, std::nullopt);
    host.CompleteAll();
    EXPECT_TRUE(ends.empty());
}

TEST_F(PreloadingTest, OverlappingRunsKeepTheirOwnPositions) {
    int first = 0, second = 0;
    auto* p = Preloading::Instance();
    p->StarPreloading([&] { ++first; }, std::nullopt);
    // Moves the first run one file ahead, so the two runs stand at different positions when they
    // overlap.
    host.CompleteOne();
    p->StarPreloading([&] { ++second; }, std::nullopt);
    EXPECT_EQ(p->activeRuns(), 2u);
    host.CompleteAll();
    // If the runs shared a position or a counter, one callback could fire twice or not at all.
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
}

class MJConfigManagerTest : public HallStartupTest {
protected:
    void SetUp() override {
        HallStartupTest::SetUp();
        // These texts are answered within the call, so the getters under test can return a result
        // at once. AdornmentTable has a "-1" entry and HuPaiEffect has none, which gives the
        // lookups both fallback outcomes.
        host.texts[MJConfigManager::kEffectsPath] = R"({
            "AdornmentTable": {"-1": {"name": "default"}, "3": {"name": "green", "tablecoloralpha": 0.5}},
            "HuPaiEffect": {"5": {"name": "hu5"}}})";
        host.texts[MJConfigManager::kRankItemPath] = R"({"items": {"a": {"displayName": "A", "sort": 2}}, "other": {"b": {}}})";
    }
};

TEST_F(MJConfigManagerTest, EffectLookupsFallBackToMinusOneElseNothing) {
    auto m = MJConfigManager::Instance();
    // 7 has no entry, so the "-1" entry is returned.
    EXPECT_EQ(m->GetTableConfig(7)->name, "default");
    EXPECT_EQ(m->GetTableConfig(3)->name, "green");
    EXPECT_DOUBLE_EQ(m->GetTableConfig(3)->tablecoloralpha, 0.5);
    // The entry does not give this key, so the record's own default shows through.
    EXPECT_EQ(m->GetTableConfig(3)->table, "TableNormal");
    EXPECT_EQ(m->GetHuPaiEffectConfig(5)->name, "hu5");
    // 6 is missing and its group has no "-1" to fall back on, so the result is null; the next line
    // gets null from a group missing in the file.
    EXPECT_EQ(m->GetHuPaiEffectConfig(6), nullptr);
    EXPECT_EQ(m->GetChuPaiEffectConfig(1), nullptr);
    EXPECT_EQ(host.Count(std::string("read:") + MJConfigManager::kEffectsPath), 1u) << "parsed once, then cached";
}

TEST_F(MJConfigManagerTest, RankItemsKeepOnlyTheItemsObject) {
    auto m = MJConfigManager::Instance();
    ASSERT_NE(m->GetRankItemsConfig(), nullptr);
    EXPECT_EQ(m->GetRankItemsConfig()->size(), 1u);
    EXPECT_EQ(m->GetRankItemConfig("a")->sort, 2);
    // "b" exists in the file, but under "other" and not under "items".
    EXPECT_EQ(m->GetRankItemConfig("b"), nullptr);
}

TEST_F(MJConfigManagerTest, TitleEffectsAndUnreadableFiles) {
    auto m = MJConfigManager::Instance();
    EXPECT_TRUE(m->IsKindOfTableChengHaoEff(8913));
    // 8913 is accepted, while 8910 below it and 8916 above it are not, so both ends of the range
    // are checked.
    EXPECT_FALSE(m->IsKindOfTableChengHaoEff(8910));
    EXPECT_FALSE(m->IsKindOfTableChengHaoEff(8916));
    // Valid JSON whose value does not fit its field. It has to be in place before the first
    // GetItemsConfig call, which reads it.
    host.texts[MJConfigManager::kItemsPath] = R"({"1": {"catagoryId": "not a number"}})";
    engine::Debug::Capture cap;
    // A bad value gives null and not a partly filled table; the logged error names the key.
    EXPECT_EQ(m->GetItemsConfig(), nullptr);
    EXPECT_TRUE(cap.Contains(engine::LogType::Error, "catagoryId"));
}

}  // namespace
}  // namespace mahjong

#include "mahjong/hall/HallLuaBindings.h"
#include "platform/lua/LuaState.h"
#include "services/hooks/LuaBindingsHook.h"

namespace mahjong {
namespace {

TEST_F(HallStartupTest, ScriptsEnterTheHallThroughMJDataManagerInit) {
    // The bindings are installed before PublishAll hands them to the Lua state, so the script can
    // find MJDataManager.
    InstallHallBindings();
    engine::LuaState lua;
    services::LuaBindingsHook::PublishAll(lua);
    lua.DoString("MJDataManager.Init()");
    // The script call has the same effect as calling Init directly; no load is completed, so the
    // game stays in LOADING.
    EXPECT_TRUE(InState(GameStates::LOADING));
}

}  // namespace
}  // namespace mahjong
