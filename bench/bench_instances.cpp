// The instance registry at scale: tearing down a group whose instance runs N routines (the cost
// per routine stays flat as N grows), and one frame of the registry with N routines waiting.
#include <benchmark/benchmark.h>

#include "platform/core/Engine.h"
#include "platform/core/Routine.h"
#include "platform/instances/SingletonRegistry.h"

namespace {

using engine::Engine;
using engine::SingletonRegistry;

class Busy : public engine::ISingleton {};

engine::Routine Sleeper() { co_await engine::WaitForSeconds{1e9f}; }

void StartBusy(int64_t routines) {
    SingletonRegistry::Initialize();
    auto* busy = SingletonRegistry::CreateSingleton<Busy>("fishing");
    for (int64_t i = 0; i < routines; ++i) busy->StartCoroutine(Sleeper());
}

void BM_DestroyGroupWithRoutines(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        Engine::Reset();
        StartBusy(state.range(0));
        state.ResumeTiming();
        SingletonRegistry::DestroyGroup("fishing");
    }
    state.SetComplexityN(state.range(0));
    Engine::Reset();
}
BENCHMARK(BM_DestroyGroupWithRoutines)->Arg(1000)->Arg(10000)->Arg(40000)->Complexity(benchmark::oN);

void BM_FrameWithWaitingRoutines(benchmark::State& state) {
    Engine::Reset();
    StartBusy(state.range(0));
    for (auto _ : state) Engine::Tick(1.0f / 60.0f);
    state.SetComplexityN(state.range(0));
    Engine::Reset();
}
BENCHMARK(BM_FrameWithWaitingRoutines)->Arg(1000)->Arg(40000);

}  // namespace

BENCHMARK_MAIN();
