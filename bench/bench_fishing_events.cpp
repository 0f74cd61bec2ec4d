// The fishing event centre's Trigger, paired with its anchor (the same listeners called through
// plain std::functions), so the ratio of the two is read from one run. Also the per-frame
// delivery of posted events.
#include <benchmark/benchmark.h>

#include <functional>
#include <string>
#include <vector>

#include "fishing/foundation/events/EventCenter.h"
#include "platform/core/Engine.h"

namespace {

using fishing::EventCenter;
using framework::Callback;

// Never inlined, as a real listener in another file cannot be.
struct Sink {
    int64_t n = 0;
    [[gnu::noinline]] void On(const engine::Args& a) { n += static_cast<int64_t>(a.size()); }
};

void BM_EventCenterTrigger(benchmark::State& state) {
    engine::Engine::Reset();
    std::vector<Sink> sinks(static_cast<size_t>(state.range(0)));
    for (auto& s : sinks) EventCenter::Listen("FISH_DIE", Callback::Bind(&s, &Sink::On));
    // Other names in the table, as in a battle.
    for (int e = 0; e < 50; ++e) EventCenter::Listen("EVT_" + std::to_string(e), Callback::Bind(&sinks[0], &Sink::On));
    engine::Args payload{engine::Value(1)};
    for (auto _ : state) EventCenter::Trigger("FISH_DIE", payload);
    benchmark::DoNotOptimize(sinks[0].n);
    engine::Engine::Reset();
}
BENCHMARK(BM_EventCenterTrigger)->Arg(1)->Arg(10);

void BM_EventCenterAnchorFunctions(benchmark::State& state) {
    std::vector<Sink> sinks(static_cast<size_t>(state.range(0)));
    std::vector<std::function<void(const engine::Args&)>> fns;
    for (auto& s : sinks) fns.emplace_back([&s](const engine::Args& a) { s.On(a); });
    engine::Args payload{engine::Value(1)};
    for (auto _ : state) {
        for (auto& f : fns) f(payload);
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(sinks[0].n);
}
BENCHMARK(BM_EventCenterAnchorFunctions)->Arg(1)->Arg(10);

void BM_EventCenterPostAndDeliver100(benchmark::State& state) {
    engine::Engine::Reset();
    Sink sink;
    EventCenter::Listen("SOCKET_RECV_HEARTBEAT", Callback::Bind(&sink, &Sink::On));
    for (auto _ : state) {
        for (int i = 0; i < 100; ++i) EventCenter::Post("SOCKET_RECV_HEARTBEAT", {engine::Value(i)});
        EventCenter::inst().Update();
        EventCenter::inst().Update();
    }
    benchmark::DoNotOptimize(sink.n);
    engine::Engine::Reset();
}
BENCHMARK(BM_EventCenterPostAndDeliver100);

}  // namespace

BENCHMARK_MAIN();
