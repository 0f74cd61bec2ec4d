/*
 * Runs the reload component frame by frame with a scene loader that just records names, then
 * checks what was destroyed, in which order, and on which frame the launcher was requested. The
 * loader and the two teardown steps are static hooks on GameReload, so a test can swap them and
 * the fixture puts them back afterwards. Objects report their own end through a small recorder
 * component, which turns the destruction order into a list of names.
 */
#include <stdexcept>

#include "fishing/foundation/events/EventCenter.h"
#include "platform/core/GameObject.h"
#include "platform/core/MessageBus.h"
#include "platform/instances/GameObjectPoolManager.h"
#include "platform/instances/SingletonRegistry.h"
#include "platform/testing/EngineTest.h"
#include "startup/hotupdate/ILRManager.h"
#include "startup/launcher/GameDestroy.h"
#include "startup/launcher/GameReload.h"
#include "startup/update/FsmManager.h"
#include "startup/update/MJUpManager.h"

namespace startup {
namespace {

// Set out right after AddComponent: OnDestroy writes through it, and the vector has to outlive the
// object.
struct DestroyRecorder : engine::MonoBehaviour {
    std::vector<std::string>* out = nullptr;
    void OnDestroy() override { out->push_back(gameObject()->name()); }
};

class GameReloadTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        GameReload::sceneLoader() = [this](const std::string& s) { loaded.push_back(s); };
    }
    void TearDown() override {
        GameReload::sceneLoader() = nullptr;
        GameReload::destroyAll() = &GameDestroy::DestroyAll;
        GameReload::destroyMotionFramework() = &GameDestroy::DestroyMotionFramework;
        // A finished reload leaves this flag set, so without the reset the next test would begin
        // as if a reload were running.
        GameReload::_reloading = false;
        EngineTest::TearDown();
    }
    // Frames until "launcher" is loaded; -1 past the bound.
    int FramesToLauncher(int bound = 20) {
        // Counts from 1, so the result includes the frame that loaded. Clear loaded before a
        // second reload, or this returns 1 at once.
        for (int i = 1; i <= bound; ++i) {
            Frames(1);
            if (!loaded.empty()) return i;
        }
        return -1;
    }
    std::vector<std::string> loaded, destroyed;
};

TEST_F(GameReloadTest, TearsTheFishingSideDownInOrderThenLoadsTheLauncher) {
    // Present in scrambled order, plus objects the teardown must leave alone.
    for (const char* name : {"UIManager", "Global", "ChannelUtil", "Utils", "GameLauncher", "HallScene"}) {
        auto* go = engine::GameObject::Create(name);
        go->AddComponent<DestroyRecorder>()->out = &destroyed;
    }
    FsmManager::Create({});
    ILRManager::Create();
    struct HallInstance : engine::ISingleton {};
    engine::SingletonRegistry::CreateSingleton<HallInstance>("hall");
    engine::GameObjectPoolManager::Initialize();
    engine::GameObjectPoolManager::CreateSpawner("FishPackage");
    MJUpManager::Instance();
    // The group is still in scope when the listener count is checked, so the zero there comes from
    // the teardown and not from the group's destructor.
    engine::MessageGroup group;
    group.AddListener<int>([](const int&) {});
    int fishEvents = 0;
    fishing::EventCenter::Listen("X", framework::Callback::Anonymous([&](const engine::Args&) { ++fishEvents; }));

    auto* reload = engine::GameObject::Create("reload")->AddComponent<GameReload>();
    EXPECT_TRUE(GameReload::_reloading);
    // No frame has run yet: adding the component has already set the flag and brought steps to 1.
    EXPECT_EQ(reload->steps(), 1);
    EXPECT_EQ(FramesToLauncher(), 4);
    EXPECT_EQ(loaded, std::vector<std::string>{"launcher"});
    // Teardown order, not creation order: UIManager was created first and goes last. HallScene is
    // absent because it survives.
    EXPECT_EQ(destroyed, (std::vector<std::string>{"ChannelUtil", "GameLauncher", "Global", "Utils", "UIManager"}));
    EXPECT_EQ(FsmManager::GetInstance(), nullptr);
    EXPECT_EQ(ILRManager::Instance(), nullptr);
    EXPECT_FALSE(ILRManager::IsValid);
    EXPECT_EQ(engine::GameObjectPoolManager::GetSpawner("FishPackage"), nullptr);
    EXPECT_NE(MJUpManager::GetInstance(), nullptr);  // the hall's machine stays
    EXPECT_TRUE(engine::SingletonRegistry::Contains<HallInstance>());
    EXPECT_EQ(engine::MessageBus::ListenerCount(), 0u);
    fishing::EventCenter::Trigger("X");
    EXPECT_EQ(fishEvents, 0);
    EXPECT_TRUE(GameReload::_reloading);  // stays until the connection request clears it
    Frames(3);
    EXPECT_EQ(loaded.size(), 1u);
}

TEST_F(GameReloadTest, FailingStepsAreRetriedABoundedNumberOfTimes) {
    struct Case {
        const char* what;
        int failFirst;  // calls of the first step that throw
        // A clean run loads on frame 4, and a failed try that is repeated costs one more frame, so
        // one failure gives frame 5 and two calls. A step that keeps throwing is called kStepTries
        // times, of which kStepTries - 1 are repeats, and the launcher is then loaded all the
        // same.
        int frames;
        int calls;
    } cases[] = {
        {"no failure", 0, 4, 1},
        {"fails once", 1, 5, 2},
        {"keeps failing", 1000, 4 + GameReload::kStepTries - 1, GameReload::kStepTries},
    };
    for (const auto& c : cases) {
        loaded.clear();
        int calls = 0;
        GameReload::destroyAll() = [&] {
            if (++calls <= c.failFirst) throw std::runtime_error("still busy");
        };
        // Stubbed out so that the frame count depends on the first step alone.
        GameReload::destroyMotionFramework() = [] {};
        engine::GameObject::Create("reload")->AddComponent<GameReload>();
        EXPECT_EQ(FramesToLauncher(), c.frames) << c.what;
        EXPECT_EQ(calls, c.calls) << c.what;
    }
}

TEST_F(GameReloadTest, DestroyAllOutsideTheReloadScene) {
    for (std::string_view name : GameDestroy::kObjects)
        engine::GameObject::Create(std::string(name))->AddComponent<DestroyRecorder>()->out = &destroyed;
    // Called directly, with no GameReload component, so the names must go in the order of kObjects
    // and no scene may be requested.
    GameDestroy::DestroyAll();
    Frames(1);
    std::vector<std::string> all(std::begin(GameDestroy::kObjects), std::end(GameDestroy::kObjects));
    EXPECT_EQ(destroyed, all);
    EXPECT_TRUE(loaded.empty());
}

}  // namespace
}  // namespace startup
