/*
 * Exercises the object model through its public calls, with a behaviour that writes its callbacks
 * to a global list as the witness. A test builds objects in the active scene, drives them with
 * Engine::Tick or with direct calls such as SetActive and DestroyImmediate, then compares the
 * list, the Ref handles or the captured log with what it expects. The list is shared by the whole
 * file, so the fixture empties it before a test, and tests clear it again to look at one phase
 * alone.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/core/Debug.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/MonoBehaviour.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/testing/EngineTest.h"

namespace {

using namespace engine;

// Entries have the form "<tagText>.<callback>" in the order in which the engine made the calls, so
// comparing the whole vector checks both order and count.
std::vector<std::string> g_calls;

// FixedUpdate counts instead of logging, so the number of fixed steps in a tick can't disturb the
// exact comparisons of g_calls.
class Probe : public MonoBehaviour {
    ENGINE_COMPONENT(Probe, "Probe")
public:
    // Tests set this after AddComponent has returned. On an active object Awake and OnEnable have
    // run by then and stand in the list as "p"; later callbacks use the new text.
    std::string tagText = "p";
    void Awake() override { g_calls.push_back(tagText + ".Awake"); }
    void OnEnable() override { g_calls.push_back(tagText + ".OnEnable"); }
    void Start() override { g_calls.push_back(tagText + ".Start"); }
    void FixedUpdate() override { ++fixed; }
    void Update() override { g_calls.push_back(tagText + ".Update"); }
    void LateUpdate() override { g_calls.push_back(tagText + ".LateUpdate"); }
    void OnDisable() override { g_calls.push_back(tagText + ".OnDisable"); }
    void OnDestroy() override { g_calls.push_back(tagText + ".OnDestroy"); }
    int fixed = 0;
};

// The registered name and the exception text both matter: the log test looks for them joined as
// "Thrower.Update: boom".
class Thrower : public MonoBehaviour {
    ENGINE_COMPONENT(Thrower, "Thrower")
public:
    void Update() override { throw std::runtime_error("boom"); }
};

class ObjectModelTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The list outlives a test, so entries from the one before would otherwise break the exact
        // comparisons.
        g_calls.clear();
    }
};

TEST_F(ObjectModelTest, LifecycleOrderWithinAFrame) {
    auto* go = GameObject::Create("a");
    go->AddComponent<Probe>();
    // Awake and OnEnable run inside AddComponent, before any tick.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"p.Awake", "p.OnEnable"}));
    g_calls.clear();
    // Start waits for the first tick and comes before that tick's Update.
    Engine::Tick(0.01f);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"p.Start", "p.Update", "p.LateUpdate"}));
}

TEST_F(ObjectModelTest, InactiveObjectDefersAwakeUntilActivated) {
    auto* go = GameObject::Create("a");
    go->SetActive(false);
    go->AddComponent<Probe>();
    EXPECT_TRUE(g_calls.empty());
    // A tick must not wake the component either: while the object is inactive it gets no callback
    // at all.
    Engine::Tick(0.01f);
    EXPECT_TRUE(g_calls.empty());
    // The held-back Awake runs inside SetActive, followed by OnEnable, with no tick in between.
    go->SetActive(true);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"p.Awake", "p.OnEnable"}));
    g_calls.clear();
    go->SetActive(false);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"p.OnDisable"}));
}

TEST_F(ObjectModelTest, DestroyIsDeferredToTheEndOfTheFrame) {
    auto* go = GameObject::Create("a");
    Ref<Probe> probe = go->AddComponent<Probe>();
    Ref<GameObject> ref = go;
    // Destroy only marks the object. The handle stays true until the tick below has finished,
    // after which the raw pointer go must not be used.
    Destroy(go);
    EXPECT_TRUE(ref);
    g_calls.clear();
    Engine::Tick(0.01f);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(probe);
    EXPECT_TRUE(probe == nullptr);
    // The same tick may log other callbacks first, so the checks read from the back: OnDisable is
    // next to last and OnDestroy last.
    EXPECT_EQ(g_calls.back(), "p.OnDestroy");
    EXPECT_EQ(g_calls[g_calls.size() - 2], "p.OnDisable");
}

TEST_F(ObjectModelTest, DestroyImmediateAlsoDestroysChildren) {
    auto* parent = GameObject::Create("parent");
    auto* child = GameObject::Create("child", parent->transform());
    child->AddComponent<Probe>()->tagText = "c";
    Ref<GameObject> childRef = child;
    // No tick is needed here, and the child goes with its parent. The root count drops to 0
    // because the parent was the only root; a child isn't counted.
    DestroyImmediate(parent);
    EXPECT_FALSE(childRef);
    EXPECT_EQ(g_calls.back(), "c.OnDestroy");
    EXPECT_EQ(SceneManager::GetActiveScene().rootCount(), 0u);
}

TEST_F(ObjectModelTest, DestroyingAComponentKeepsTheObject) {
    auto* go = GameObject::Create("a");
    auto* p = go->AddComponent<Probe>();
    DestroyImmediate(p);
    EXPECT_EQ(go->GetComponent<Probe>(), nullptr);
    EXPECT_NE(go->transform(), nullptr);
    // The capture has to exist before the call whose message it is to hold.
    Debug::Capture cap;
    // An object can't lose its transform: the call logs an error and leaves the transform in
    // place.
    DestroyImmediate(go->transform());
    EXPECT_TRUE(cap.Contains(LogType::Error, "Transform"));
    EXPECT_NE(go->transform(), nullptr);
}

TEST_F(ObjectModelTest, FindByNameAndPath) {
    auto* root = GameObject::Create("UIRoot");
    auto* canvas = GameObject::Create("UICanvas1", root->transform());
    auto* win = GameObject::Create("Window", canvas->transform());
    EXPECT_EQ(GameObject::Find("UIRoot"), root);
    EXPECT_EQ(GameObject::Find("Window"), win);
    EXPECT_EQ(GameObject::Find("UIRoot/UICanvas1/Window"), win);
    // A leading slash ties the path to the scene's roots. UICanvas1 sits under UIRoot, so nothing
    // matches.
    EXPECT_EQ(GameObject::Find("/UICanvas1"), nullptr);
    EXPECT_EQ(root->transform()->Find("UICanvas1/Window"), win->transform());
    win->SetActive(false);
    // The global search passes over inactive objects, unlike the search below a transform on the
    // next line.
    EXPECT_EQ(GameObject::Find("Window"), nullptr);
    EXPECT_EQ(root->transform()->Find("UICanvas1/Window"), win->transform());  // inactive too
}

TEST_F(ObjectModelTest, ReparentingMovesOwnershipAndActivation) {
    auto* a = GameObject::Create("a");
    auto* b = GameObject::Create("b");
    b->AddComponent<Probe>();
    a->SetActive(false);
    g_calls.clear();
    // b is active itself but now hangs under the inactive a, so it stops being active in the
    // hierarchy and its component gets one OnDisable. It also leaves the list of roots, which
    // falls from 2 to 1.
    b->transform()->SetParent(a->transform());
    EXPECT_EQ(g_calls, (std::vector<std::string>{"p.OnDisable"}));
    EXPECT_EQ(SceneManager::GetActiveScene().rootCount(), 1u);
    EXPECT_EQ(b->scene(), &SceneManager::GetActiveScene());
    // A null parent makes b a root again. Its own active flag was never cleared, so it is active
    // at once.
    b->transform()->SetParent(nullptr);
    EXPECT_EQ(SceneManager::GetActiveScene().rootCount(), 2u);
    EXPECT_TRUE(b->activeInHierarchy());
}

TEST_F(ObjectModelTest, SceneLoadKeepsOnlyPersistentObjects) {
    // The callback builds the scene's content; HallRoot exists only after the load has been
    // carried out by the tick.
    SceneManager::RegisterScene("Hall", [](Scene&) { GameObject::Create("HallRoot"); });
    auto* keep = GameObject::Create("keep");
    keep->AddComponent<Probe>()->tagText = "k";
    DontDestroyOnLoad(keep);
    Ref<GameObject> gone = GameObject::Create("gone");
    ASSERT_TRUE(SceneManager::LoadScene("Hall"));
    EXPECT_TRUE(gone);  // takes effect at the end of the frame
    Engine::Tick(0.01f);
    EXPECT_FALSE(gone);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Hall");
    EXPECT_NE(GameObject::Find("HallRoot"), nullptr);
    EXPECT_NE(GameObject::Find("keep"), nullptr);
    Debug::Capture cap;
    // A name that was never registered is refused at once with false and an error that contains
    // the name.
    EXPECT_FALSE(SceneManager::LoadScene("missing"));
    EXPECT_TRUE(cap.Contains(LogType::Error, "missing"));
}

TEST_F(ObjectModelTest, FindObjectOfTypeSkipsInactiveObjects) {
    auto* a = GameObject::Create("a");
    a->AddComponent<Probe>();
    a->SetActive(false);
    EXPECT_EQ(FindObjectOfType<Probe>(), nullptr);
    // The argument true includes inactive objects in the search.
    EXPECT_NE(FindObjectOfType<Probe>(true), nullptr);
    auto* b = GameObject::Create("b");
    auto* pb = b->AddComponent<Probe>();
    DontDestroyOnLoad(b);
    // The probe on a is still inactive, so pb is the one match, and it is found although its
    // object was made persistent.
    EXPECT_EQ(FindObjectOfType<Probe>(), pb);
}

TEST_F(ObjectModelTest, AnExceptionInUpdateIsLoggedAndOthersStillRun) {
    GameObject::Create("t")->AddComponent<Thrower>();
    GameObject::Create("p")->AddComponent<Probe>();
    Debug::Capture cap;
    // The exception must not leave Tick. It is caught around the callback and logged, and the
    // probe still gets its Update in the same frame.
    Engine::Tick(0.01f);
    EXPECT_TRUE(cap.Contains(LogType::Error, "Thrower.Update: boom"));
    EXPECT_NE(std::find(g_calls.begin(), g_calls.end(), "p.Update"), g_calls.end());
}

TEST_F(ObjectModelTest, FixedStepsFollowScaledTime) {
    auto* p = GameObject::Create("a")->AddComponent<Probe>();
    Engine::Tick(0.1f);  // 5 fixed steps of 0.02 s
    EXPECT_EQ(p->fixed, 5);
    Time::SetTimeScale(0.5f);
    // At scale 0.5 this adds 0.05 s, giving 0.15 s of game time. That holds 7 whole steps of 0.02
    // s, with 0.01 s carried over. The unscaled and realtime clocks advance by the full 0.1 s
    // passed to Tick.
    Engine::Tick(0.1f);
    EXPECT_EQ(p->fixed, 7);  // game time advanced 0.05 s more
    EXPECT_NEAR(Time::time(), 0.15, 1e-6);
    EXPECT_NEAR(Time::unscaledTime(), 0.2, 1e-6);
    EXPECT_NEAR(Time::realtimeSinceStartup(), 0.2, 1e-6);
    EXPECT_EQ(Time::frameCount(), 2);
}

TEST_F(ObjectModelTest, QuitAndPauseReachBehaviours) {
    struct Q : MonoBehaviour {
        int quits = 0;
        std::vector<bool> pauses;
        void OnApplicationQuit() override { ++quits; }
        void OnApplicationPause(bool p) override { pauses.push_back(p); }
    };
    auto* q = GameObject::Create("q")->AddComponent<Q>();
    int cb = 0;
    Engine::AddQuitCallback([&] { ++cb; });
    Engine::Pause(true);
    Engine::Pause(false);
    EXPECT_EQ(q->pauses, (std::vector<bool>{true, false}));
    Engine::Quit();
    // The second Quit must do nothing: behaviour and callback are both told once.
    Engine::Quit();
    EXPECT_EQ(q->quits, 1);
    EXPECT_EQ(cb, 1);
    EXPECT_TRUE(Application::isQuitting());
    Engine::Reset();
    EXPECT_FALSE(Application::isQuitting());
}

TEST_F(ObjectModelTest, RunOnMainThreadRunsAtTheNextFrame) {
    int ran = 0;
    std::thread t([&] { Engine::RunOnMainThread([&] { ++ran; }); });
    // Joining first guarantees that the call was queued and that reading ran is no data race. The
    // counter is still 0 because the other thread only queued the work.
    t.join();
    EXPECT_EQ(ran, 0);
    Engine::Tick(0.01f);
    EXPECT_EQ(ran, 1);
}

}  // namespace
