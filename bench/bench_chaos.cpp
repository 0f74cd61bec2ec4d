// One chaos run of the default road (virtual clock) with its checks: the CPU the child runs take
// (counter child_cpu_s, the target is under 1 s) and the wall time, so that a soak of 1,000 runs
// can be planned. The runner is build/bin/client beside this program's folder.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "apps/client/ChaosEnds.h"
#include "apps/client/ChaosRunner.h"
#include "apps/client/ChaosSchedule.h"

namespace {

double ChildCpuSeconds() {
    rusage u{};
    ::getrusage(RUSAGE_CHILDREN, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

void BM_ChaosRunOfTheDefaultRoad(benchmark::State& state) {
    std::string error;
    const auto ends = client::ChaosEnds::Builtin(&error);
    if (!ends) {
        state.SkipWithError(error.c_str());
        return;
    }
    client::ChaosOptions options;
    std::error_code ec;
    options.program = (std::filesystem::read_symlink("/proc/self/exe", ec).parent_path().parent_path() / "bin" / "client").string();
    const std::string dir = (std::filesystem::temp_directory_path() / ("bench-chaos-" + std::to_string(::getpid()))).string();
    // A schedule whose end is the whole road: the hall server's replies split, a settings value saved.
    client::ChaosSchedule schedule;
    client::ChaosSchedule::Parse("hall:split@0x3 local:settings@20", schedule.faults);
    const double before = ChildCpuSeconds();
    int64_t runs = 0;
    for (auto _ : state) {
        const auto r = client::ChaosRunner::RunOne(options, schedule, *ends, dir);
        if (!r.problems.empty()) {
            state.SkipWithError(r.Line().c_str());
            break;
        }
        ++runs;
    }
    if (runs > 0) state.counters["child_cpu_s"] = (ChildCpuSeconds() - before) / static_cast<double>(runs);
    std::filesystem::remove_all(dir, ec);
}
BENCHMARK(BM_ChaosRunOfTheDefaultRoad)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
