// The object model's hot paths, each beside the plain C++ it is measured against (the anchor),
// so the ratio holds on a shared machine: create, destroy and update objects.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/EngineState.h"
#include "platform/core/GameObject.h"
#include "platform/core/MonoBehaviour.h"

namespace {

using namespace engine;

class Ticker : public MonoBehaviour {
    ENGINE_COMPONENT(Ticker, "Ticker")
public:
    void Update() override;
    int64_t count = 0;
};
// Out of line (and not inlined), as an Update anywhere else in the client would be.
__attribute__((noinline)) void Ticker::Update() { benchmark::DoNotOptimize(++count); }

class Idle : public MonoBehaviour {
    ENGINE_COMPONENT(Idle, "Idle")
};

// Time per object (printed as "per_object").
void PerObject(benchmark::State& state, int64_t n) {
    state.counters["per_object"] = benchmark::Counter(
        static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

std::vector<GameObject*> MakeObjects(int64_t n) {
    std::vector<GameObject*> out;
    out.reserve(static_cast<size_t>(n));
    for (int64_t i = 0; i < n; ++i) {
        auto* go = GameObject::Create("bench");
        go->AddComponent<Idle>();
        out.push_back(go);
    }
    return out;
}

// ---- create ----

struct PlainObject {
    std::string name;
    std::vector<std::unique_ptr<Component>> components;
};

constexpr int64_t kCreateBatch = 1000;

// Objects created in a running scene (the scene and its lists stay between batches, as the
// anchor's vector does).
void BM_Create_Engine_ObjectWithComponent(benchmark::State& state) {
    Engine::Reset();
    std::vector<GameObject*> made;
    made.reserve(kCreateBatch);
    for (auto _ : state) {
        for (int64_t i = 0; i < kCreateBatch; ++i) {
            auto* go = GameObject::Create("bench");
            benchmark::DoNotOptimize(go->AddComponent<Idle>());
            made.push_back(go);
        }
        state.PauseTiming();
        for (auto* go : made) DestroyImmediate(go);
        made.clear();
        state.ResumeTiming();
    }
    PerObject(state, kCreateBatch);
    Engine::Reset();
}
BENCHMARK(BM_Create_Engine_ObjectWithComponent);

void BM_Create_Anchor_MakeUnique(benchmark::State& state) {
    std::vector<std::unique_ptr<PlainObject>> made;
    made.reserve(kCreateBatch);
    for (auto _ : state) {
        for (int64_t i = 0; i < kCreateBatch; ++i) {
            auto o = std::make_unique<PlainObject>();
            o->name = "bench";
            o->components.push_back(std::make_unique<Idle>());
            made.push_back(std::move(o));
        }
        state.PauseTiming();
        made.clear();
        state.ResumeTiming();
    }
    PerObject(state, kCreateBatch);
}
BENCHMARK(BM_Create_Anchor_MakeUnique);

// ---- destroy ----

// Destroy() on every object, then the frame that carries it out.
void BM_Destroy_Engine_OneFrame(benchmark::State& state) {
    const int64_t n = state.range(0);
    Engine::Reset();
    for (auto _ : state) {
        state.PauseTiming();
        auto objects = MakeObjects(n);
        Engine::Tick(0.001f);  // their Start, outside the measure
        state.ResumeTiming();
        for (auto* go : objects) Destroy(go);
        Engine::Tick(0.001f);
    }
    PerObject(state, n);
    Engine::Reset();
}

// The same objects taken out of the scene and deleted through std::unique_ptr.
void BM_Destroy_Anchor_UniquePtr(benchmark::State& state) {
    const int64_t n = state.range(0);
    Engine::Reset();
    std::vector<std::unique_ptr<GameObject>> owned;
    owned.reserve(static_cast<size_t>(n));
    for (auto _ : state) {
        state.PauseTiming();
        for (auto* go : MakeObjects(n)) owned.push_back(EngineAccess::Extract(go));
        state.ResumeTiming();
        for (auto& p : owned) p.reset();
        state.PauseTiming();
        owned.clear();
        state.ResumeTiming();
    }
    PerObject(state, n);
    Engine::Reset();
}

BENCHMARK(BM_Destroy_Engine_OneFrame)->Arg(1000);
BENCHMARK(BM_Destroy_Anchor_UniquePtr)->Arg(1000);
BENCHMARK(BM_Destroy_Engine_OneFrame)->Arg(8000);
BENCHMARK(BM_Destroy_Anchor_UniquePtr)->Arg(8000);
BENCHMARK(BM_Destroy_Engine_OneFrame)->Arg(64000);
BENCHMARK(BM_Destroy_Anchor_UniquePtr)->Arg(64000);

// ---- update ----

constexpr int kBehaviours = 10000;

// One frame with 10,000 behaviours that have an Update.
void BM_Update_Engine_10000(benchmark::State& state) {
    Engine::Reset();
    for (int i = 0; i < kBehaviours; ++i) GameObject::Create("u")->AddComponent<Ticker>();
    Engine::Tick(0.001f);  // Start
    for (auto _ : state) Engine::Tick(0.0001f);
    Engine::Reset();
}
BENCHMARK(BM_Update_Engine_10000);

struct VirtualBase {
    virtual ~VirtualBase() = default;
    virtual void Update() = 0;
};
struct VirtualTicker : VirtualBase {
    void Update() override;
    int64_t count = 0;
};
__attribute__((noinline)) void VirtualTicker::Update() { benchmark::DoNotOptimize(++count); }

void BM_Update_Anchor_10000VirtualCalls(benchmark::State& state) {
    std::vector<std::unique_ptr<VirtualBase>> objects;
    for (int i = 0; i < kBehaviours; ++i) objects.push_back(std::make_unique<VirtualTicker>());
    for (auto _ : state) {
        for (auto& o : objects) o->Update();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Update_Anchor_10000VirtualCalls);

// The same 10,000 behaviours as the engine's frame, each called virtually from a plain array:
// what the frame costs beyond the calls themselves.
void BM_Update_Anchor_SameBehavioursVirtualCalls(benchmark::State& state) {
    Engine::Reset();
    std::vector<MonoBehaviour*> behaviours;
    for (int i = 0; i < kBehaviours; ++i) behaviours.push_back(GameObject::Create("u")->AddComponent<Ticker>());
    for (auto _ : state) {
        for (auto* b : behaviours) b->Update();
        benchmark::ClobberMemory();
    }
    Engine::Reset();
}
BENCHMARK(BM_Update_Anchor_SameBehavioursVirtualCalls);

// The same frame when none of the 10,000 behaviours has an Update: nothing to walk.
void BM_Update_Engine_10000WithoutUpdate(benchmark::State& state) {
    Engine::Reset();
    MakeObjects(kBehaviours);
    Engine::Tick(0.001f);
    for (auto _ : state) Engine::Tick(0.0001f);
    Engine::Reset();
}
BENCHMARK(BM_Update_Engine_10000WithoutUpdate);

}  // namespace

BENCHMARK_MAIN();
