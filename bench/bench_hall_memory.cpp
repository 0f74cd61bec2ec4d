// Peak memory of `client hall` under a frame bomb: the stand-in hall server answers the bind
// with 20 frames of about 16 KB that inflate to 15 MiB each, the client's receive budget is the
// default 64 MiB. The runner is started as a program of its own (build/bin/client beside this
// one's folder) and its peak resident size is read when it exits. Target: under 160 MB.
// Run it alone (--benchmark_filter=Hall): each iteration lasts a few seconds of real time.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "apps/devserver/HallServer.h"

extern char** environ;

namespace {

std::string ClientProgram() {
    std::error_code ec;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return (self.parent_path().parent_path() / "bin" / "client").string();
}

void BM_HallPeakMemoryUnderFrameBomb(benchmark::State& state) {
    devserver::HallServer::Options options;
    options.reply = devserver::HallServer::Reply::Bomb;
    devserver::HallServer server(options);
    const uint16_t port = server.Start();
    const std::string program = ClientProgram();
    const std::string address = "127.0.0.1:" + std::to_string(port);
    long peakKiB = 0;
    for (auto _ : state) {
        std::vector<std::string> args = {program, "hall", "--server", address, "--seconds", "4"};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t quiet;
        posix_spawn_file_actions_init(&quiet);
        posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
        pid_t pid = 0;
        const int rc = posix_spawn(&pid, program.c_str(), &quiet, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&quiet);
        if (rc != 0) {
            state.SkipWithError(("cannot start " + program).c_str());
            break;
        }
        int status = 0;
        rusage usage{};
        if (::wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the hall road did not complete");
            break;
        }
        peakKiB = std::max(peakKiB, usage.ru_maxrss);
    }
    server.Stop();
    state.counters["peak_rss_MB"] = static_cast<double>(peakKiB) * 1024.0 / 1e6;
    state.counters["connections"] = static_cast<double>(server.Accepted());
}
BENCHMARK(BM_HallPeakMemoryUnderFrameBomb)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
