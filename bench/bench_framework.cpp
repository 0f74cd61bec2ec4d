// Framework hot paths: the bus, the timers, the pools and the log mask. Each target is a pair,
// the client's path and right after it its anchor (the same work done the plainest way), so the
// ratio of the two is read from one run.
#include <benchmark/benchmark.h>

#include <functional>
#include <string>
#include <vector>

#include "framework/events/Notification.h"
#include "framework/logging/LogMask.h"
#include "framework/pool/ObjectPool.h"
#include "framework/timers/Timer.h"
#include "platform/core/Debug.h"
#include "platform/core/Engine.h"

namespace {

using framework::Callback;
using framework::Notification;
using framework::Timer;

// A listener. Its method is never inlined, as a real listener's (in another file) cannot be: the
// bus and its anchor then pay for the same call, and differ only in how they reach it.
struct Sink {
    int64_t n = 0;
    [[gnu::noinline]] void On(const engine::Args& a) { n += static_cast<int64_t>(a.size()); }
};

void BM_BusTrigger10Listeners(benchmark::State& state) {
    engine::Engine::Reset();
    std::vector<Sink> sinks(10);
    for (auto& s : sinks) Notification::Listen("MSG_HEART_BEAT", Callback::Bind(&s, &Sink::On), &s);
    engine::Args payload{engine::Value(1)};
    for (auto _ : state) Notification::Trigger("MSG_HEART_BEAT", payload);
    benchmark::DoNotOptimize(sinks[0].n);
    engine::Engine::Reset();
}
BENCHMARK(BM_BusTrigger10Listeners);

// Anchor of the one above: the same ten sinks called through ten std::functions.
void BM_BusAnchor10Functions(benchmark::State& state) {
    std::vector<Sink> sinks(10);
    std::vector<std::function<void(const engine::Args&)>> fns;
    for (auto& s : sinks) fns.emplace_back([&s](const engine::Args& a) { s.On(a); });
    engine::Args payload{engine::Value(1)};
    for (auto _ : state) {
        for (auto& f : fns) f(payload);
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(sinks[0].n);
}
BENCHMARK(BM_BusAnchor10Functions);

void BM_BusRemoveAll2000Events(benchmark::State& state) {
    engine::Engine::Reset();
    std::vector<Sink> owners(5);
    std::vector<std::string> names;
    for (int e = 0; e < 2000; ++e) names.push_back("EVENT_" + std::to_string(e));
    for (auto _ : state) {
        state.PauseTiming();
        Notification::ClearAllEvent();
        for (auto& name : names)
            for (auto& o : owners) Notification::Listen(name, Callback::Bind(&o, &Sink::On), &o);
        state.ResumeTiming();
        Notification::RemoveAll(&owners[2]);
    }
    engine::Engine::Reset();
}
BENCHMARK(BM_BusRemoveAll2000Events)->Unit(benchmark::kMicrosecond);

void BM_TimerUpdate1000(benchmark::State& state) {
    engine::Engine::Reset();
    for (int i = 0; i < 1000; ++i) Timer::CallBackOfIntervalTimer(1000.0f, [] {});
    engine::Engine::Tick(1.0f / 60.0f);
    for (auto _ : state) Timer::Update();
    engine::Engine::Reset();
}
BENCHMARK(BM_TimerUpdate1000)->Unit(benchmark::kMicrosecond);

// Anchor of the one above: the same 1,000 records in a plain array, advanced by the same steps.
void BM_TimerAnchorPlainArray1000(benchmark::State& state) {
    std::vector<framework::TimerEvent> records(1000);
    for (auto& r : records) {
        r.TimerSpace = 1000.0f;
        r.RepeatCount = -1;
        r.CallBack = [] {};
    }
    const float dt = 1.0f / 60.0f;
    for (auto _ : state) {
        for (auto& r : records) {
            r.Update(dt, dt);
            if (r.IsDone) r.CompleteTimer();
        }
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_TimerAnchorPlainArray1000)->Unit(benchmark::kMicrosecond);

void BM_TimerUpdate10000With1000Expiring(benchmark::State& state) {
    engine::Engine::Reset();
    engine::Engine::Tick(0.1f);  // every frame below advances 0.1 s
    int fired = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Timer::DestroyAllTimer(false);
        for (int i = 0; i < 10000; ++i)
            Timer::DelayCallBack(i % 10 == 0 ? 0.05f : 1000.0f, [&fired] { ++fired; });
        state.ResumeTiming();
        Timer::Update();
    }
    benchmark::DoNotOptimize(fired);
    engine::Engine::Reset();
}
BENCHMARK(BM_TimerUpdate10000With1000Expiring)->Unit(benchmark::kMicrosecond);

// Destroying K = T/10 of T live timers by handle, in an order unrelated to the list's, then
// reading the list once (which leaves it holding live records only). Per destroy, this must not
// grow with T.
void BM_TimerDestroyTenthOf(benchmark::State& state) {
    engine::Engine::Reset();
    const size_t total = static_cast<size_t>(state.range(0));
    std::vector<Timer::Record> doomed;
    for (auto _ : state) {
        state.PauseTiming();
        Timer::DestroyAllTimer(false);
        doomed.clear();
        for (size_t i = 0; i < total; ++i) {
            auto r = Timer::CallBackOfIntervalTimer(1000.0f, [] {});
            if (i % 10 == 3) doomed.push_back(r);
        }
        for (size_t i = 0; i + 1 < doomed.size(); i += 2) std::swap(doomed[i], doomed[doomed.size() - 1 - i]);
        state.ResumeTiming();
        for (auto& r : doomed) Timer::DestroyTimer(r);
        benchmark::DoNotOptimize(Timer::TimerEvents().size());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * doomed.size()));
    engine::Engine::Reset();
}
BENCHMARK(BM_TimerDestroyTenthOf)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Anchor of the one above: the same handles dropped from a plain vector of handles, each found
// through the index it keeps and swapped with the last.
void BM_TimerDestroyAnchorHandleVector(benchmark::State& state) {
    const size_t total = static_cast<size_t>(state.range(0));
    std::vector<Timer::Record> list;
    std::vector<size_t> doomed;
    for (auto _ : state) {
        state.PauseTiming();
        list.clear();
        doomed.clear();
        for (size_t i = 0; i < total; ++i) {
            list.push_back(std::make_shared<framework::TimerEvent>());
            if (i % 10 == 3) doomed.push_back(i);
        }
        std::vector<size_t> slotOf(total);
        for (size_t i = 0; i < total; ++i) slotOf[i] = i;
        std::vector<size_t> idAt(total);
        for (size_t i = 0; i < total; ++i) idAt[i] = i;
        for (size_t i = 0; i + 1 < doomed.size(); i += 2) std::swap(doomed[i], doomed[doomed.size() - 1 - i]);
        state.ResumeTiming();
        for (size_t id : doomed) {
            const size_t slot = slotOf[id];
            const size_t lastId = idAt[list.size() - 1];
            list[slot] = std::move(list.back());
            idAt[slot] = lastId;
            slotOf[lastId] = slot;
            list.pop_back();
        }
        benchmark::DoNotOptimize(list.size());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * doomed.size()));
}
BENCHMARK(BM_TimerDestroyAnchorHandleVector)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// A list borrowed from the pool and returned (cleared on return), as the bundle manager does...
void BM_PoolListGetRelease(benchmark::State& state) {
    using Pool = framework::ListPool<std::string>;
    Pool::Release(Pool::Get());  // the pool has made its list
    for (auto _ : state) {
        auto* list = Pool::Get();
        benchmark::DoNotOptimize(list);
        Pool::Release(list);
    }
}
BENCHMARK(BM_PoolListGetRelease);

// ...and its anchor: the same list made with new and deleted.
void BM_PoolAnchorNewDelete(benchmark::State& state) {
    for (auto _ : state) {
        auto* list = new std::vector<std::string>();
        benchmark::DoNotOptimize(list);
        delete list;
    }
}
BENCHMARK(BM_PoolAnchorNewDelete);

// Masking a text that is not JSON (a broken or oversized frame in a log line): linear, so 4 MB
// takes four times 1 MB. Its anchor copies the same text once.
std::string MaskInput(size_t bytes) {
    std::string text;
    while (text.size() < bytes) text += "cmd=heartbeat&token=abcdefghijkl&pwd=1234&note=no secret here,";
    text.resize(bytes);
    return text;
}

void BM_LogMaskText(benchmark::State& state) {
    const std::string text = MaskInput(static_cast<size_t>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(framework::LogMask::MaskSecrets(text));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_LogMaskText)->Arg(1 << 20)->Arg(4 << 20)->Unit(benchmark::kMillisecond);

void BM_LogMaskAnchorCopy(benchmark::State& state) {
    const std::string text = MaskInput(static_cast<size_t>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(std::string(text));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_LogMaskAnchorCopy)->Arg(1 << 20)->Arg(4 << 20)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
