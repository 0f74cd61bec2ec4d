/*
 * Checks how scenes are loaded, unloaded and made active, and in which order the resulting events
 * arrive. The fixture registers small scenes and writes both the scene events and the Marker
 * components' Awake and OnDestroy calls to one log, so a single comparison fixes their relative
 * order. Async requests are queued and carried out by a later Engine::Tick, whereas
 * LoadSceneImmediate does its work within the call. Tests often clear the log after their setup so
 * that it holds only the step under test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/MonoBehaviour.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/testing/EngineTest.h"

namespace {

using namespace engine;

// Global because the engine constructs the Marker components and they have no link to the fixture.
// It is set only between SetUp and TearDown, and Note drops lines while it is null.
std::vector<std::string>* g_log = nullptr;

void Note(const std::string& line) {
    if (g_log) g_log->push_back(line);
}

class Marker : public MonoBehaviour {
    ENGINE_COMPONENT(Marker, "Marker")
public:
    void Awake() override { Note("awake " + gameObject()->name()); }
    void OnDestroy() override { Note("destroy " + gameObject()->name()); }
};

// Scenes "A", "B" and "C", each with one root object of the scene's name carrying a Marker, and
// the scene events written to the log.
class SceneManagerTest : public engine::testing::EngineTest {
protected:
    // The base class sets up the engine before scenes and callbacks are registered. The callbacks
    // capture this, so they may run only while the fixture is alive.
    void SetUp() override {
        EngineTest::SetUp();
        g_log = &log;
        for (const char* name : {"A", "B", "C"})
            SceneManager::RegisterScene(name, [](Scene& s) { GameObject::Create(s.name())->AddComponent<Marker>(); });
        SceneManager::AddSceneLoaded([this](Scene& s, LoadSceneMode m) {
            log.push_back("loaded " + s.name() + (m == LoadSceneMode::Single ? " single" : " additive"));
        });
        SceneManager::AddSceneUnloaded([this](Scene& s) {
            log.push_back("unloaded " + s.name() + (s.isLoaded() ? " (still loaded?)" : ""));
        });
        // The previous scene is null when nothing was active before, and this is logged as "none".
        SceneManager::AddActiveSceneChanged([this](Scene* previous, Scene& active) {
            log.push_back("active " + (previous ? previous->name() : std::string("none")) + " -> " + active.name());
        });
    }
    void TearDown() override {
        // Cleared before the base class cleans up, so objects destroyed during that step add
        // nothing to the log.
        g_log = nullptr;
        EngineTest::TearDown();
    }

    // Keeps the order LoadedScenes returns, with the active scene first, so comparisons check the
    // order as well as the set.
    static std::vector<std::string> Names() {
        std::vector<std::string> out;
        for (Scene* s : SceneManager::LoadedScenes()) out.push_back(s->name());
        return out;
    }

    std::vector<std::string> log;
};

using Lines = std::vector<std::string>;

TEST_F(SceneManagerTest, ASingleLoadReplacesTheScenesInADocumentedOrder) {
    // Creating an object with no scene loaded puts it in a scene named "Untitled", which is then
    // the one the load replaces.
    Ref<GameObject> old = GameObject::Create("old");
    old->AddComponent<Marker>();
    ASSERT_EQ(SceneManager::GetActiveScene().name(), "Untitled");
    AsyncOperation op = SceneManager::LoadSceneAsync("A");
    ASSERT_TRUE(op.valid());
    // The request has only been queued. Nothing is destroyed or built until the tick below.
    EXPECT_FALSE(op.isDone());
    EXPECT_EQ(op.progress(), 0.0f);
    log.clear();
    Engine::Tick(0.01f);
    EXPECT_TRUE(op.isDone());
    EXPECT_EQ(op.progress(), 1.0f);
    EXPECT_FALSE(old);
    // The old scene is completely gone before the first Awake of the new one, and the new scene is
    // already active when its loaded event is raised.
    EXPECT_EQ(log, (Lines{"destroy old", "unloaded Untitled", "awake A", "active Untitled -> A", "loaded A single"}));
    EXPECT_EQ(Names(), (Lines{"A"}));
    EXPECT_EQ(GameObject::Find("A")->scene(), &SceneManager::GetActiveScene());
}

TEST_F(SceneManagerTest, ActivationHeldBackWaitsAtNineTenthsAndHoldsTheQueue) {
    SceneManager::LoadSceneImmediate("A");
    AsyncOperation load = SceneManager::LoadSceneAsync("B");
    // Has to be set before the next tick, which would otherwise carry out the load.
    load.set_allowSceneActivation(false);
    AsyncOperation after = SceneManager::LoadSceneAsync("C", LoadSceneMode::Additive);
    log.clear();
    Frames(3);
    EXPECT_FLOAT_EQ(load.progress(), 0.9f);
    EXPECT_FALSE(load.isDone());
    // The load of C is not held back itself, but requests are taken in order, so it cannot pass
    // the one waiting in front of it.
    EXPECT_FALSE(after.isDone());
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(Names(), (Lines{"A"}));
    EXPECT_NE(GameObject::Find("A"), nullptr);

    load.set_allowSceneActivation(true);
    // Releasing the first load lets both finish in one tick. B replaces A, then C is added without
    // an active scene event because B stays active.
    Engine::Tick(0.01f);
    EXPECT_TRUE(load.isDone());
    EXPECT_TRUE(after.isDone());
    EXPECT_EQ(Names(), (Lines{"B", "C"}));
    EXPECT_EQ(log, (Lines{"destroy A", "unloaded A", "awake B", "active A -> B", "loaded B single", "awake C",
                          "loaded C additive"}));
}

// The operation is passed by value, so the routine has its own handle to the load while it waits.
// The log is only referred to and belongs to the fixture.
Routine AwaitLoad(AsyncOperation op, std::vector<std::string>& log) {
    co_await op;
    log.push_back(std::string("routine sees ") + SceneManager::GetActiveScene().name() +
                  (op.isDone() ? " done" : " not done"));
}

class Loader : public MonoBehaviour {
    ENGINE_COMPONENT(Loader, "Loader")
};

TEST_F(SceneManagerTest, ARoutineAwaitsTheLoadAndResumesTheFrameAfter) {
    auto* keeper = GameObject::Create("keeper");
    // Loading "A" replaces the current scenes. Without this call the keeper would be destroyed
    // with its scene, and the waiting routine would end with it.
    DontDestroyOnLoad(keeper);
    auto* loader = keeper->AddComponent<Loader>();
    AsyncOperation op = SceneManager::LoadSceneAsync("A");
    // Holding activation back keeps the routine waiting through two frames, so the test covers a
    // real wait and not an operation that is already done.
    op.set_allowSceneActivation(false);
    loader->StartCoroutine(AwaitLoad(op, log));
    Frames(2);
    op.set_allowSceneActivation(true);
    log.clear();
    Engine::Tick(0.01f);
    EXPECT_EQ(log.back(), "loaded A single");  // completed at the end of this frame
    Engine::Tick(0.01f);
    EXPECT_EQ(log.back(), "routine sees A done");
    EXPECT_EQ(Engine::RunningRoutineCount(), 0u);

    // An empty operation (a refused load) does not keep a routine waiting.
    log.clear();
    Debug::Capture cap;
    loader->StartCoroutine(AwaitLoad(SceneManager::LoadSceneAsync("missing"), log));
    Engine::Tick(0.01f);
    EXPECT_EQ(log, (Lines{"routine sees A done"}));
}

TEST_F(SceneManagerTest, AdditiveScenesActiveSceneAndUnload) {
    SceneManager::LoadSceneImmediate("A");
    SceneManager::LoadSceneAsync("B", LoadSceneMode::Additive);
    log.clear();
    Engine::Tick(0.01f);
    // An additive load destroys nothing and raises no active scene event, so A stays active and
    // new objects still go there.
    EXPECT_EQ(log, (Lines{"awake B", "loaded B additive"}));
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "A");
    EXPECT_EQ(Names(), (Lines{"A", "B"}));
    Scene* b = SceneManager::GetSceneByName("B");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(GameObject::Find("B")->scene(), b);  // the builder's objects land in their own scene
    EXPECT_EQ(GameObject::Create("made in A")->scene(), SceneManager::GetSceneByName("A"));

    log.clear();
    EXPECT_TRUE(SceneManager::SetActiveScene(*b));
    EXPECT_EQ(log, (Lines{"active A -> B"}));
    EXPECT_EQ(GameObject::Create("made in B")->scene(), b);
    EXPECT_EQ(Names(), (Lines{"B", "A"}));  // the active scene first

    log.clear();
    AsyncOperation unload = SceneManager::UnloadSceneAsync("B");
    ASSERT_TRUE(unload.valid());
    EXPECT_FALSE(unload.isDone());
    Engine::Tick(0.01f);
    EXPECT_TRUE(unload.isDone());
    // The unloaded event comes before the switch to the remaining scene. "made in B" is destroyed
    // as well but carries no Marker, so it leaves no line and is looked up by name below.
    EXPECT_EQ(log, (Lines{"destroy B", "unloaded B", "active B -> A"}));
    EXPECT_EQ(Names(), (Lines{"A"}));
    EXPECT_EQ(GameObject::Find("made in B"), nullptr);
    EXPECT_NE(GameObject::Find("made in A"), nullptr);
}

TEST_F(SceneManagerTest, RefusedRequests) {
    SceneManager::LoadSceneImmediate("A");
    // From here on the persistent scene counts among the loaded ones, as the last check of Names()
    // shows.
    Scene& persistent = SceneManager::DontDestroyScene();
    struct Case {
        const char* what;
        // Wrapped in a function so that the request is made inside the loop, after that case's own
        // log capture has started.
        std::function<AsyncOperation()> request;
        const char* error;
    };
    const Case cases[] = {
        {"unregistered load", [] { return SceneManager::LoadSceneAsync("nowhere"); }, "nowhere"},
        {"unload of a name not loaded", [] { return SceneManager::UnloadSceneAsync("B"); }, "'B'"},
        {"unload of the persistent scene", [&] { return SceneManager::UnloadSceneAsync(persistent); },
         "DontDestroyOnLoad"},
    };
    for (const auto& c : cases) {
        Debug::Capture cap;
        AsyncOperation op = c.request();
        EXPECT_FALSE(op.valid()) << c.what;
        // A refused operation is not valid but still reports done, so code that polls or awaits it
        // does not hang.
        EXPECT_TRUE(op.isDone()) << c.what;
        EXPECT_TRUE(cap.Contains(LogType::Error, c.error)) << c.what;
    }
    Debug::Capture cap;
    EXPECT_FALSE(SceneManager::SetActiveScene(persistent));
    EXPECT_FALSE(SceneManager::LoadScene("nowhere"));

    // The last loaded scene stays: the request is taken, and refused when its turn comes.
    AsyncOperation last = SceneManager::UnloadSceneAsync("A");
    // Valid at first, because whether the scene is the last one is decided only when the request
    // is processed. The refusal in the tick still completes the operation.
    EXPECT_TRUE(last.valid());
    Engine::Tick(0.01f);
    EXPECT_TRUE(last.isDone());
    EXPECT_TRUE(cap.Contains(LogType::Error, "only loaded scene"));
    // The persistent scene is listed but does not count as a remaining scene, otherwise A could
    // have been unloaded.
    EXPECT_EQ(Names(), (Lines{"A", "DontDestroyOnLoad"}));
    EXPECT_NE(GameObject::Find("A"), nullptr);
}

TEST_F(SceneManagerTest, RemovedCallbacksAreNotCalled) {
    int first = 0, second = 0;
    // Declared ahead of the first callback, which captures it by reference. The real id is filled
    // in by the second registration, before any load raises the event.
    int secondId = 0;
    int firstId = SceneManager::AddSceneLoaded([&](Scene&, LoadSceneMode) {
        ++first;
        SceneManager::RemoveSceneLoaded(secondId);  // removed while the event is being raised
    });
    secondId = SceneManager::AddSceneLoaded([&](Scene&, LoadSceneMode) { ++second; });
    EXPECT_NE(firstId, secondId);
    SceneManager::LoadSceneImmediate("A");
    EXPECT_EQ(first, 1);
    // The first callback runs earlier and removes the second during the same event, so the second
    // must be skipped even though it was registered when the event began.
    EXPECT_EQ(second, 0);
    SceneManager::RemoveSceneLoaded(firstId);
    SceneManager::LoadSceneImmediate("B");
    EXPECT_EQ(first, 1);

    int unloaded = 0, changed = 0;
    int u = SceneManager::AddSceneUnloaded([&](Scene&) { ++unloaded; });
    int c = SceneManager::AddActiveSceneChanged([&](Scene*, Scene&) { ++changed; });
    SceneManager::RemoveSceneUnloaded(u);
    SceneManager::RemoveActiveSceneChanged(c);
    SceneManager::LoadSceneImmediate("C");
    EXPECT_EQ(unloaded, 0);
    EXPECT_EQ(changed, 0);
}

TEST_F(SceneManagerTest, ALoadFromASceneLoadedCallbackLeavesTheFirstSceneReadable) {
    SceneManager::AddSceneLoaded([](Scene& s, LoadSceneMode) {
        // The name check ends the recursion: the nested load of B raises this callback again, and
        // that time it does nothing.
        if (s.name() == "A") SceneManager::LoadSceneImmediate("B");
    });
    SceneManager::AddSceneLoaded([this](Scene& s, LoadSceneMode) {
        log.push_back("later callback sees " + s.name() + (s.isLoaded() ? "" : ", unloaded"));
    });
    log.clear();
    SceneManager::LoadSceneImmediate("A");
    // The nested load runs to its end, including all callbacks for B, before the outer event for A
    // continues. The last callback therefore sees B first and then A, which is unloaded by now but
    // whose name must still be readable.
    EXPECT_EQ(log, (Lines{"awake A", "active none -> A", "loaded A single", "destroy A", "unloaded A", "awake B",
                          "active A -> B", "loaded B single", "later callback sees B",
                          "later callback sees A, unloaded"}));
    EXPECT_EQ(Names(), (Lines{"B"}));
}

TEST_F(SceneManagerTest, EachLoadGetsItsOwnHandle) {
    SceneManager::LoadSceneImmediate("A");
    // The number is copied because the scene itself is replaced by the second load. Loading the
    // same name again must still give a different handle.
    int first = SceneManager::GetActiveScene().handle();
    SceneManager::LoadSceneImmediate("A");
    int second = SceneManager::GetActiveScene().handle();
    EXPECT_NE(first, second);
    EXPECT_NE(SceneManager::DontDestroyScene().handle(), second);
}

// A root that destroys a later root of its scene while the scene is unloaded.
class TakesOthersAlong : public MonoBehaviour {
    ENGINE_COMPONENT(TakesOthersAlong, "TakesOthersAlong")
public:
    // Becomes false once the other object is destroyed, so OnDestroy does nothing if that object
    // went first.
    Ref<GameObject> other;
    void OnDestroy() override {
        if (other) DestroyImmediate(other.get());
    }
};

TEST_F(SceneManagerTest, ARootDestroyingAnotherRootDuringTheUnloadIsSafe) {
    SceneManager::RegisterScene("Pair", [](Scene&) {
        // This root is created first, so its OnDestroy can remove the second one while the unload
        // still has that root ahead of it.
        auto* first = GameObject::Create("first")->AddComponent<TakesOthersAlong>();
        auto* second = GameObject::Create("second");
        second->AddComponent<Marker>();
        first->other = Ref<GameObject>(second);
    });
    ASSERT_TRUE(SceneManager::LoadSceneImmediate("Pair"));
    log.clear();
    ASSERT_TRUE(SceneManager::LoadSceneImmediate("A"));
    // Exactly one line is required: two would mean the unload destroyed the root again, and none
    // that its OnDestroy was skipped.
    EXPECT_EQ(std::count(log.begin(), log.end(), "destroy second"), 1);
    EXPECT_EQ(Names(), Lines{"A"});
}

}  // namespace
