// The routine passes of the frame loop, each beside its anchor: N routines resumed every frame
// against N bare coroutine handles resumed in a loop; a frame with N routines waiting for a
// later time, and one start and stop among N waiting routines, against the same with none.
#include <benchmark/benchmark.h>

#include <coroutine>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/MonoBehaviour.h"
#include "platform/core/Routine.h"

namespace {

using engine::Engine;

class Host : public engine::MonoBehaviour {
    ENGINE_COMPONENT(Host, "Host")
};

Host* NewHost() { return engine::GameObject::Create("host")->AddComponent<Host>(); }

engine::Routine EveryFrame(int64_t& n) {
    for (;;) {
        co_await engine::NextFrame{};
        ++n;
    }
}

engine::Routine Sleeper() { co_await engine::WaitForSeconds{1e9f}; }

// A clean engine with n routines waiting for a time far ahead.
void StartSleepers(int64_t n) {
    Engine::Reset();
    Host* host = NewHost();
    for (int64_t i = 0; i < n; ++i) host->StartCoroutine(Sleeper());
}

// The anchor: the least a resume can cost.
struct Bare {
    struct promise_type {
        Bare get_return_object() { return Bare{std::coroutine_handle<promise_type>::from_promise(*this)}; }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() {}
    };
    std::coroutine_handle<promise_type> h;
};

Bare BareEveryFrame(int64_t& n) {
    for (;;) {
        co_await std::suspend_always{};
        ++n;
    }
}

void BM_RoutinesResumedEachFrame(benchmark::State& state) {
    Engine::Reset();
    Host* host = NewHost();
    int64_t n = 0;
    for (int64_t i = 0; i < state.range(0); ++i) host->StartCoroutine(EveryFrame(n));
    Engine::Tick(1.0f / 60.0f);
    for (auto _ : state) Engine::Tick(1.0f / 60.0f);
    benchmark::DoNotOptimize(n);
    state.SetItemsProcessed(state.iterations() * state.range(0));
    Engine::Reset();
}
BENCHMARK(BM_RoutinesResumedEachFrame)->Arg(10000)->Arg(64000)->Unit(benchmark::kMicrosecond);

void BM_BareCoroutinesResumed(benchmark::State& state) {
    int64_t n = 0;
    std::vector<Bare> all;
    for (int64_t i = 0; i < state.range(0); ++i) all.push_back(BareEveryFrame(n));
    for (auto& b : all) b.h.resume();
    for (auto _ : state)
        for (auto& b : all) b.h.resume();
    benchmark::DoNotOptimize(n);
    for (auto& b : all) b.h.destroy();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_BareCoroutinesResumed)->Arg(10000)->Arg(64000)->Unit(benchmark::kMicrosecond);

void BM_FrameWithRoutinesWaitingForLater(benchmark::State& state) {
    StartSleepers(state.range(0));
    for (auto _ : state) Engine::Tick(1.0f / 60.0f);
    Engine::Reset();
}
BENCHMARK(BM_FrameWithRoutinesWaitingForLater)->Arg(0)->Arg(10000)->Arg(64000);

void BM_StartAndStopAmongWaitingRoutines(benchmark::State& state) {
    StartSleepers(state.range(0));
    Host* other = NewHost();
    int64_t n = 0;
    for (auto _ : state) other->StopCoroutine(other->StartCoroutine(EveryFrame(n)));
    Engine::Reset();
}
BENCHMARK(BM_StartAndStopAmongWaitingRoutines)->Arg(0)->Arg(10000)->Arg(64000);

// What destroying a behaviour costs its routines: stopping its own, not a scan of everyone's.
void BM_StopAllOfOneBehaviourAmongWaitingRoutines(benchmark::State& state) {
    StartSleepers(state.range(0));
    Host* other = NewHost();
    int64_t n = 0;
    for (auto _ : state) {
        other->StartCoroutine(EveryFrame(n));
        other->StopAllCoroutines();
    }
    Engine::Reset();
}
BENCHMARK(BM_StopAllOfOneBehaviourAmongWaitingRoutines)->Arg(0)->Arg(10000)->Arg(64000);

}  // namespace

BENCHMARK_MAIN();
