/*
 * Checks two kinds of singleton: a component that lives on a scene object, and a plain object held
 * through a shared pointer. The component cases read the instance, destroy it, then step a frame,
 * because a destroyed object goes away only as the frame ends. GetInstance serves to look at the
 * stored pointer, while Instance on the main thread may also search the scenes or create an
 * object. Helper threads are joined before their results are read, so the captured locals need no
 * lock.
 */
#include <gtest/gtest.h>

#include <thread>

#include "framework/core/MonoSingleton.h"
#include "framework/core/Singleton.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/testing/EngineTest.h"

namespace {

using namespace framework;

class SocketLike : public MonoSingleton<SocketLike> {
    ENGINE_COMPONENT(SocketLike, "SocketLike")
public:
    int destroyed = 0;
};

class CompA : public engine::MonoBehaviour {
    ENGINE_COMPONENT(CompA, "CompA")
};
class CompB : public engine::MonoBehaviour {
    ENGINE_COMPONENT(CompB, "CompB")
};

struct Plain : Singleton<Plain> {
    int value = 0;
};

// Looks at root objects only, so a child with the same name is not counted; each comparison adds 0
// or 1. The persistent scene must be among the loaded ones, or the singleton's object would be
// missed.
size_t CountNamed(const std::string& name) {
    size_t n = 0;
    for (auto* s : engine::SceneManager::LoadedScenes())
        for (auto* go : s->GetRootGameObjects()) n += go->name() == name;
    return n;
}

class SingletonTest : public engine::testing::EngineTest {};

TEST_F(SingletonTest, TwoReadsCreateOneNamedPersistentObject) {
    SocketLike* a = SocketLike::Instance();
    SocketLike* b = SocketLike::Instance();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a->gameObject()->name(), "SocketLike_(singleton)");
    EXPECT_EQ(CountNamed("SocketLike_(singleton)"), 1u);
    EXPECT_EQ(a->gameObject()->scene(), &engine::SceneManager::DontDestroyScene());
    EXPECT_EQ(SocketLike::TF(), a->transform());
}

TEST_F(SingletonTest, AComponentAlreadyInTheSceneIsUsedAsItIs) {
    auto* placed = engine::GameObject::Create("placed")->AddComponent<SocketLike>();
    EXPECT_EQ(SocketLike::Instance(), placed);
    // TF gives the transform of an object made for the singleton; none was made here, so it stays
    // null.
    EXPECT_EQ(SocketLike::TF(), nullptr);
    EXPECT_EQ(CountNamed("SocketLike_(singleton)"), 0u);
    EXPECT_EQ(placed->gameObject()->name(), "placed");
    EXPECT_EQ(placed->gameObject()->scene(), &engine::SceneManager::GetActiveScene());
}

TEST_F(SingletonTest, DestorySingleThenInstanceGivesANewObject) {
    SocketLike* first = SocketLike::Instance();
    // A plain pointer would dangle after the frame; the Ref turns false once its object is
    // destroyed.
    engine::Ref<engine::GameObject> firstGo = first->gameObject();
    SocketLike::DestorySingle();
    EXPECT_EQ(SocketLike::GetInstance(), nullptr);
    SocketLike* second = SocketLike::Instance();
    EXPECT_NE(second->gameObject(), firstGo.get());
    Frames(1);
    EXPECT_FALSE(firstGo);
    // The old instance's destruction lands after the new one took the slot: it must leave it,
    // for readers that never search (other threads, GetInstance) as well as for Instance.
    EXPECT_EQ(SocketLike::GetInstance(), second);
    SocketLike* seen = nullptr;
    std::thread([&] { seen = SocketLike::Instance(); }).join();
    EXPECT_EQ(seen, second);
    EXPECT_EQ(SocketLike::Instance(), second);
    EXPECT_EQ(CountNamed("SocketLike_(singleton)"), 1u);
}

TEST_F(SingletonTest, DestoryClearsTheInstanceAtTheEndOfTheFrame) {
    SocketLike::Instance()->Destory();
    Frames(1);
    EXPECT_EQ(SocketLike::GetInstance(), nullptr);
}

TEST_F(SingletonTest, AfterQuitNothingIsFoundOrCreated) {
    SocketLike::Instance();
    engine::Engine::Quit();
    EXPECT_EQ(SocketLike::Instance(), nullptr);
    SocketLike::DestorySingle();
    Frames(1);
    EXPECT_EQ(SocketLike::Instance(), nullptr);
    EXPECT_EQ(CountNamed("SocketLike_(singleton)"), 0u);
}

TEST_F(SingletonTest, OtherThreadsReadThePublishedInstanceButNeverCreate) {
    SocketLike* main = SocketLike::Instance();
    SocketLike* seen = nullptr;
    std::thread([&] { seen = SocketLike::Instance(); }).join();
    EXPECT_EQ(seen, main);
    SocketLike::DestorySingle();
    std::thread([&] { seen = SocketLike::Instance(); }).join();
    // seen still held the old pointer, so null proves that this thread wrote its result and
    // created nothing.
    EXPECT_EQ(seen, nullptr);
}

TEST_F(SingletonTest, SceneObjectAdderSharesOneLauncher) {
    auto* a = SceneObjectAdder::AddDontDestroyObj<CompA>();
    auto* b = SceneObjectAdder::AddDontDestroyObj<CompB>();
    // A second request for a component type returns the one already there, so the object ends up
    // with one CompA.
    EXPECT_EQ(SceneObjectAdder::AddDontDestroyObj<CompA>(), a);
    EXPECT_EQ(a->gameObject(), b->gameObject());
    EXPECT_EQ(a->gameObject()->name(), "Launcher");
    EXPECT_EQ(a->gameObject()->GetComponents<CompA>().size(), 1u);
    EXPECT_EQ(CountNamed("Launcher"), 1u);
    EXPECT_EQ(SceneObjectAdder::dontDestroyRoot(), a->gameObject());
}

TEST_F(SingletonTest, PlainSingletonLifecycle) {
    auto first = Plain::Instance();
    first->value = 5;
    EXPECT_EQ(Plain::Instance()->value, 5);
    first->Destory();
    EXPECT_EQ(first->value, 5);  // the object itself is left alone
    // Destory only empties the slot: the next read builds a new Plain with value 0, while first
    // still owns the old one.
    EXPECT_EQ(Plain::Instance()->value, 0);
    auto mine = std::make_shared<Plain>();
    Plain::SetInstance(mine);
    EXPECT_EQ(Plain::Instance(), mine);
    Plain::DestorySingle();
    // mine keeps the old object alive, so its address cannot be reused and the comparison means
    // something.
    EXPECT_NE(Plain::Instance(), mine);
}

TEST_F(SingletonTest, PlainSingletonIsCreatedOnceAcrossThreads) {
    // Empties the slot, so the threads race to create the object instead of reading an earlier
    // one.
    Plain::DestorySingle();
    std::vector<std::thread> threads;
    std::vector<Plain*> seen(8);
    // The index is captured by value because the loop goes on changing i; each thread writes its
    // own element, so the vector needs no lock.
    for (int i = 0; i < 8; ++i) threads.emplace_back([&, i] { seen[i] = Plain::Instance().get(); });
    for (auto& t : threads) t.join();
    for (auto* p : seen) EXPECT_EQ(p, seen[0]);
}

}  // namespace
