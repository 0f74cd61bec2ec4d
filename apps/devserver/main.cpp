// The stand-in hall server as a program: listens on loopback until interrupted (or for the
// given seconds) and prints every connection, request and reply.
#include <CLI/CLI.hpp>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <memory>
#include <thread>

#include "apps/devserver/HallServer.h"
#include "apps/devserver/LoginService.h"

namespace {
std::atomic<bool> g_stop{false};
void OnSignal(int) { g_stop.store(true); }
}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Stand-in hall server (loopback only)"};
    int port = 0, seed = -1, seedDelay = 0;
    double seconds = 0;
    std::string reply = "normal";
    bool splitSeed = false;
    app.add_option("--port", port, "Port on 127.0.0.1 (0: a free one)")->check(CLI::Range(0, 65535));
    app.add_option("--seed", seed, "Connection seed 0-65535 (default: random per connection)")->check(CLI::Range(-1, 65535));
    app.add_option("--misbehave", reply,
                   "normal, silent, no-user-info, close, garbage, split, pair or bad-payload");
    app.add_option("--seed-delay", seedDelay, "Milliseconds to wait before sending the seed")->check(CLI::NonNegativeNumber);
    app.add_flag("--split-seed", splitSeed, "Send the seed in two writes");
    app.add_option("--seconds", seconds, "Stop after this many seconds (0: run until interrupted)")
        ->check(CLI::NonNegativeNumber);
    int loginPort = -1;
    std::string loginMode = "normal";
    app.add_option("--login-port", loginPort, "Also serve the stand-in login service on this port (0: a free one)")
        ->check(CLI::Range(0, 65535));
    app.add_option("--login-mode", loginMode, "normal, fail, stall, bad-json, token-only, info, error or nothing");
    CLI11_PARSE(app, argc, argv);
    devserver::LoginService::Options loginOptions;
    if (!devserver::LoginService::ParseMode(loginMode, loginOptions.mode)) {
        std::fprintf(stderr, "devserver: unknown --login-mode \"%s\"\n", loginMode.c_str());
        return 2;
    }

    devserver::HallServer::Options options;
    if (!devserver::HallServer::ParseReply(reply, options.reply)) {
        std::fprintf(stderr, "devserver: unknown --misbehave mode \"%s\"\n", reply.c_str());
        return 2;
    }
    options.seed = seed;
    options.seedDelayMs = seedDelay;
    options.splitSeed = splitSeed;
    options.log = [](const std::string& line) {
        std::printf("devserver: %s\n", line.c_str());
        std::fflush(stdout);
    };

    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    devserver::HallServer server(options);
    try {
        server.Start(static_cast<uint16_t>(port));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "devserver: cannot listen: %s\n", e.what());
        return 1;
    }
    std::unique_ptr<devserver::LoginService> login;
    if (loginPort >= 0) {
        loginOptions.hallPort = server.port();
        loginOptions.log = options.log;
        login = std::make_unique<devserver::LoginService>(loginOptions);
        try {
            login->Start(static_cast<uint16_t>(loginPort));
        } catch (const std::exception& e) {
            std::fprintf(stderr, "devserver: %s\n", e.what());
            return 1;
        }
        std::printf("devserver: login service at %s (%s)\n", login->url().c_str(), loginMode.c_str());
        std::fflush(stdout);
    }
    auto start = std::chrono::steady_clock::now();
    while (!g_stop.load()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (seconds > 0 && std::chrono::steady_clock::now() - start >= std::chrono::duration<double>(seconds)) break;
    }
    if (login) login->Stop();
    server.Stop();
    std::printf("devserver: stopped\n");
    return 0;
}
