/*
 * Checks Global, the component that is created on first use, keeps the client's settings in
 * statics and runs the installed steps once a frame. The fixture installs small fake companions
 * and clears the static state before and after a test, because settings and hooks outlive the
 * object. Tests then read a setting or call inst() to create the object and advance frames to make
 * the pump, the event queue and deferred destruction happen. The last tests cover the logger's
 * levels and the table state held in Game.
 */
#include "fishing/foundation/core/Global.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "fishing/foundation/core/Game.h"
#include "fishing/foundation/core/GameLogger.h"
#include "fishing/foundation/events/EventCenter.h"
#include "platform/core/Application.h"
#include "platform/core/Debug.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/testing/EngineTest.h"
#include "services/hooks/FishingGlobalsHook.h"

namespace fishing {
namespace {

// The fakes have no behaviour. What counts is the name given to the macro, because the order test
// compares the names returned by GetTypeName.
struct FakeUI : engine::MonoBehaviour {
    ENGINE_COMPONENT(FakeUI, "UI")
};
struct FakeFPS : engine::MonoBehaviour {
    ENGINE_COMPONENT(FakeFPS, "FPS")
};
struct FakeSorting : engine::MonoBehaviour {
    ENGINE_COMPONENT(FakeSorting, "SortingNodeManager")
};

class GlobalTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Global::ResetSettings();
        Global::ResetInstalled();
        // Installed out of order on purpose: the object gets them in its own order.
        Global::InstallComponent(Global::Companion::SortingNodeManager,
                                 [](engine::GameObject& go) { go.AddComponent<FakeSorting>(); });
        Global::InstallComponent(Global::Companion::UI, [](engine::GameObject& go) { go.AddComponent<FakeUI>(); });
        Global::InstallComponent(Global::Companion::FPS, [](engine::GameObject& go) { go.AddComponent<FakeFPS>(); });
    }
    void TearDown() override {
        Global::ResetInstalled();
        Global::ResetSettings();
        EngineTest::TearDown();
    }
    // Keeps the order in which the object holds its components, so a comparison checks creation
    // order as well as presence.
    static std::vector<std::string> ComponentNames(const engine::GameObject& go) {
        std::vector<std::string> names;
        for (const auto& c : go.components()) names.push_back(c->GetTypeName());
        return names;
    }
};

TEST_F(GlobalTest, FirstReadCreatesThePersistentObjectWithItsComponentsInOrder) {
    // This has to come before any Global accessor, because reading clientId on the next line is
    // what creates the object.
    EXPECT_EQ(engine::GameObject::Find("Global"), nullptr);
    EXPECT_FALSE(Global::clientId().empty());
    auto* go = engine::GameObject::Find("Global");
    ASSERT_NE(go, nullptr);
    // SetUp installs SortingNodeManager first, yet it comes last here: the companion's own
    // position decides, not the order of the install calls.
    EXPECT_EQ(ComponentNames(*go),
              (std::vector<std::string>{"Transform", "Global", "UI", "FPS", "SortingNodeManager"}));
    EXPECT_EQ(Global::inst()->gameObject(), go);
    EXPECT_EQ(engine::Application::vSyncCount(), 0);
    EXPECT_TRUE(engine::Application::runInBackground());
    EXPECT_EQ(Global::SystemLanguage, engine::Application::systemLanguage());
}

TEST_F(GlobalTest, TheLowerLayersSeeTheFishingClientId) {
    Global::setClientId("Android_1.0.zqGuest_test");
    // The value is set through Global and read through the services hook, so the two must share
    // one source for the id.
    EXPECT_EQ(services::FishingGlobalsHook::clientId(), "Android_1.0.zqGuest_test");
}

TEST_F(GlobalTest, ADestroyedGlobalIsRecreatedAndInitRunsAgain) {
    Global* first = Global::inst();
    Global::setCurrentScene("login");
    // The first check is due 900 after creation, at time 0. The clock then moves on by 5, so the
    // recreated object must give at least 0 + 5 + 900 = 905. The later comparison is a lower bound
    // because the extra frame may add a little time.
    EXPECT_EQ(Global::nextCheckTime(), 900);
    engine::Engine::Advance(5.0);
    engine::Destroy(first->gameObject());
    // Destroy takes effect at the end of a frame. Without this frame inst() could still find the
    // old object.
    Frames(1);
    Global* second = Global::inst();
    EXPECT_NE(second, nullptr);
    EXPECT_EQ(Global::currentScene(), "");  // a new instance
    EXPECT_GE(Global::nextCheckTime(), 905);
    EXPECT_EQ(second->gameObject()->name(), "Global");
}

TEST_F(GlobalTest, ClearResetsTheFourFlagsAndForgetsTheComponent) {
    // The Ref turns false once its object is destroyed, which a raw pointer could not show. The id
    // is saved now because the object is gone by the time it is compared.
    engine::Ref<Global> first(Global::inst());
    int64_t firstId = first->GetInstanceID();
    Global::manifestLoaded = Global::loadConfigFlag = Global::loadLuaFlag = Global::quit = true;
    Global::lang = "EN";
    Global::Clear();
    EXPECT_FALSE(Global::manifestLoaded || Global::loadConfigFlag || Global::loadLuaFlag || Global::quit);
    EXPECT_EQ(Global::lang, "EN");  // other settings keep their values
    // Clear forgets the component at once, but its destruction needs a frame to finish.
    Frames(1);
    EXPECT_FALSE(first);
    EXPECT_NE(Global::inst()->GetInstanceID(), firstId);
}

TEST_F(GlobalTest, Defaults) {
    EXPECT_EQ(Global::lang, "CN");
    EXPECT_EQ(Global::cdnVer, "1.505n");
    EXPECT_EQ(Global::displayVersion, "v1.505");
    EXPECT_EQ(Global::loginTypeLeft, "zqAccount");
    EXPECT_EQ(Global::loginTypeAuto, "zqAccount");
    EXPECT_EQ(Global::loginTypeRight, "");
    EXPECT_EQ(Global::realNameSdk, "corvela");
    EXPECT_EQ(Global::cloudId, 3);
    EXPECT_EQ(Global::gameId, 9999);
    EXPECT_EQ(Global::fishGameId, 28);
    EXPECT_EQ(Global::sdkGameID, 10010);
    EXPECT_TRUE(Global::enableHandleEventException);
    EXPECT_TRUE(Global::userList.isNil());
    for (const auto* url : {&Global::privacyUrl, &Global::protocolUrl, &Global::childPrivacyUrl}) {
        // rfind with start position 0 can match only at the beginning, so this is a prefix test.
        EXPECT_EQ(url->rfind("http", 0), 0u) << *url;
    }
    EXPECT_TRUE(Global::privacyUrl.ends_with("agreement/zq/newPrivacy.html"));
    EXPECT_TRUE(Global::protocolUrl.ends_with("agreement/zq/Terms_of_Service.html"));
    EXPECT_TRUE(Global::childPrivacyUrl.ends_with("agreement/zq/zq_18_policy.html"));
    EXPECT_EQ(Global::sdkUrl, Global::srvUrl);
    // One call must change both addresses, since sdkUrl and srvUrl start out equal and are
    // expected to stay so.
    Global::setServerUrl("http://a/");
    EXPECT_EQ(Global::sdkUrl, "http://a/");
    EXPECT_EQ(Global::srvUrl, "http://a/");
    EXPECT_EQ(std::string(Game::FishPackageName), "FishPackage");
    EXPECT_EQ(std::string(Game::BasePackageName), "BasePackage");
}

// In a fresh process, before anything made the component or read the settings.
TEST(GlobalStartTest, UrlSettingsHoldTheirInitialValuesFromTheStart) {
    // The threadsafe style runs the test binary again for the child process. The child therefore
    // sees the statics as initialisation left them, not as earlier tests in this process changed
    // them.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child reports its result through the exit code, 0 when all the addresses match and 1
    // otherwise, after printing some of the values. _Exit ends it without running destructors or
    // exit handlers.
    EXPECT_EXIT(
        {
            const std::string docs = Global::kDefaultDocsHost;
            const bool ok = Global::cdnUrl1 == Global::kDefaultCdnUrl1 && Global::cdnUrl2 == Global::kDefaultCdnUrl2 &&
                            Global::privacyUrl == docs + "agreement/zq/newPrivacy.html" &&
                            Global::protocolUrl == docs + "agreement/zq/Terms_of_Service.html" &&
                            Global::childPrivacyUrl == docs + "agreement/zq/zq_18_policy.html" &&
                            Global::sdkUrl == Global::kDefaultSdkUrl && Global::srvUrl == Global::kDefaultSdkUrl;
            if (!ok) std::fprintf(stderr, "cdnUrl1=\"%s\" privacyUrl=\"%s\" sdkUrl=\"%s\"\n", Global::cdnUrl1.c_str(),
                                  Global::privacyUrl.c_str(), Global::sdkUrl.c_str());
            std::_Exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(GlobalTest, PumpRunsItsStepsInOrder) {
    std::vector<std::string> order;
    Global::InstallPumpSteps([&] { order.push_back("net"); }, [&] { order.push_back("actions"); });
    Global::InstallExitGame([&](const std::string& sdk) { order.push_back("exit:" + sdk); });
    EventCenter::Listen("E", framework::Callback::Anonymous([&](const engine::Args&) { order.push_back("event"); }));
    Global::inst();
    EventCenter::Post("E");
    Frames(1);  // the post is taken over
    // A posted event is delivered one frame after the frame that takes it over. Dropping what the
    // first frame recorded leaves exactly one full pump to compare, with the event between the net
    // and action steps and the exit last.
    order.clear();
    Global::pluginExit = true;
    Frames(1);
    EXPECT_EQ(order, (std::vector<std::string>{"net", "event", "actions", "exit:plugin"}));
}

TEST_F(GlobalTest, TheTableStepAloneLeavesTheActionStep) {
    std::vector<std::string> order;
    Global::InstallPumpSteps([&] { order.push_back("old net"); }, [&] { order.push_back("actions"); });
    // Replaces the first of the two steps installed above. If "old net" appeared in the list, the
    // replacement would have been added instead of taking its place.
    Global::InstallNetCenterStep([&] { order.push_back("net"); });
    Global::inst();
    Frames(1);
    EXPECT_EQ(order, (std::vector<std::string>{"net", "actions"}));
}

TEST_F(GlobalTest, PluginExitSetTwiceGivesOneExit) {
    int exits = 0;
    Global::InstallExitGame([&](const std::string&) { ++exits; });
    Global::inst();
    // The request is a flag and not a counter, so setting it twice before a frame is one request.
    // The pump clears it when it acts on it, and the two further frames prove that the exit is not
    // repeated.
    Global::pluginExit = true;
    Global::pluginExit = true;
    Frames(3);
    EXPECT_EQ(exits, 1);
    EXPECT_FALSE(Global::pluginExit);
}

TEST_F(GlobalTest, AStepThatThrowsEveryFrameDoesNotStarveTheOthers) {
    int events = 0, actions = 0;
    // Steps are guarded one by one: the failing step costs one logged error in each of the 3
    // frames, while the action step still runs 3 times and the single event still arrives.
    Global::InstallPumpSteps([] { throw std::runtime_error("net down"); }, [&] { ++actions; });
    EventCenter::Listen("E", framework::Callback::Anonymous([&](const engine::Args&) { ++events; }));
    Global::inst();
    engine::Debug::Capture capture;
    EventCenter::Post("E");
    Frames(3);
    EXPECT_EQ(events, 1);
    EXPECT_EQ(actions, 3);
    EXPECT_EQ(capture.Count(engine::LogType::Error), 3u);
    EXPECT_TRUE(capture.Contains("Global pump step NetCenter failed: std::runtime_error: net down"));
}

TEST_F(GlobalTest, LoggerLevels) {
    engine::Debug::Capture capture;
    // Log and LogFormat write nothing here, whereas Info and the levels above it do. The check for
    // an empty capture must come before the first Info call.
    GameLogger::Log("quiet");
    GameLogger::LogFormat("quiet {0}", {engine::Value(1)});
    EXPECT_TRUE(capture.Entries().empty());
    GameLogger::Info("i");
    GameLogger::InfoFormat("i{0}", {engine::Value(int64_t{2})});
    GameLogger::LogWarningFormat("w{0}", {engine::Value("x")});
    GameLogger::LogError("e");
    EXPECT_EQ(capture.Lines(engine::LogType::Info), (std::vector<std::string>{"i", "i2"}));
    EXPECT_EQ(capture.Lines(engine::LogType::Warning), (std::vector<std::string>{"wx"}));
    EXPECT_EQ(capture.Lines(engine::LogType::Error), (std::vector<std::string>{"e"}));
}

TEST_F(GlobalTest, GameReleaseGivesTheStateOfANewTable) {
    Game::playing = true;
    Game::tableId = int64_t{1} << 40;  // ids are 64-bit
    Game::seatId = 3;
    Game::isFrozen = true;
    Game::lastFirePtUI = {10, 20};
    // The low 32 bits of 1 << 33 are all zero, so a key narrowed to 32 bits would read back as 0
    // and fail the next check.
    Game::players[int64_t{1} << 33] = Player{int64_t{1} << 33, 1, 2, 3, 4};
    EXPECT_EQ(Game::players.begin()->first, int64_t{1} << 33);
    // These fields are static and would otherwise carry one table's state into the next. Each
    // field set above is checked against its reset value, with players emptied.
    Game::Release();
    EXPECT_FALSE(Game::playing);
    EXPECT_EQ(Game::tableId, 0);
    EXPECT_EQ(Game::seatId, 0);
    EXPECT_FALSE(Game::isFrozen);
    EXPECT_EQ(Game::lastFirePtUI, engine::Vector2());
    EXPECT_TRUE(Game::players.empty());
}

}  // namespace
}  // namespace fishing
