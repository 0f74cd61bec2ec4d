// The stand-in hall server as a program: listens on loopback until interrupted (or for the
// given seconds) and prints every connection, request and reply.
#include <CLI/CLI.hpp>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <memory>
#include <thread>

#include "apps/devserver/ContentServer.h"
#include "apps/devserver/FishAccountService.h"
#include "apps/devserver/HallServer.h"
#include "apps/devserver/LoginService.h"
#include "apps/devserver/TableServer.h"

namespace {
// The one piece of state the signal handler shares with main: the handler only stores true, and
// main's wait loop polls it and then does the stopping on its own thread. Keep the handler this
// small, since printing, locking or joining threads is not allowed inside a signal handler.
std::atomic<bool> g_stop{false};
void OnSignal(int) { g_stop.store(true); }

// Starts a stand-in on the port and says where it listens; false, said on stderr after the
// prefix, when it cannot.
template <class Server, class Where>
bool StartAndSay(Server& server, int port, const char* prefix, Where where) {
    try {
        // The cast loses nothing as long as callers pass 0 to 65535: the option checks hold given
        // ports to that range, and main skips the call for a port still at -1.
        server.Start(static_cast<uint16_t>(port));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "devserver: %s%s\n", prefix, e.what());
        return false;
    }
    // where is a callable and not a ready string because the address exists only after Start: with
    // port 0 the real port is not known before that.
    std::printf("devserver: %s\n", where().c_str());
    // Stdout is usually block-buffered when it goes to a pipe or file, so without the flush a
    // script waiting to read the chosen port could wait until exit.
    std::fflush(stdout);
    return true;
}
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
                   "normal, silent, no-user-info, close, garbage, split, pair, bad-payload or bomb");
    app.add_option("--seed-delay", seedDelay, "Milliseconds to wait before sending the seed")->check(CLI::NonNegativeNumber);
    app.add_flag("--split-seed", splitSeed, "Send the seed in two writes");
    app.add_option("--seconds", seconds, "Stop after this many seconds (0: run until interrupted)")
        ->check(CLI::NonNegativeNumber);
    // -1 means the option was not given and the service stays off, while 0 asks for a free port.
    // The Range(0, 65535) check looks only at values from the command line, so the default passes
    // although it lies outside. The table and fishing account ports work the same way.
    int loginPort = -1;
    std::string loginMode = "normal";
    app.add_option("--login-port", loginPort, "Also serve the stand-in login service on this port (0: a free one)")
        ->check(CLI::Range(0, 65535));
    app.add_option("--login-mode", loginMode,
                   "normal, fail, stall, bad-json, token-only, info, error, nothing or redirect");
    std::string loginRedirect;
    app.add_option("--login-redirect", loginRedirect,
                   "With --login-mode redirect: the base URL every request is sent to with a 307 "
                   "(default http://login.elsewhere.test/)");
    // The folder, not the port, switches the content server on, so its port can default to 0
    // without a -1 marker.
    std::string contentDir, contentFault = "none", contentFaultFile;
    int contentPort = 0, contentFaultCount = 0;
    app.add_option("--content-dir", contentDir, "Also serve this folder as a content server (with Range support)")
        ->check(CLI::ExistingDirectory);
    app.add_option("--content-port", contentPort, "Port of the content server (0: a free one)")->check(CLI::Range(0, 65535));
    app.add_option("--content-fault", contentFault, "none, fail, notfound, stall, cut, cut-stall or wrong");
    app.add_option("--content-fault-file", contentFaultFile, "The one file the fault applies to (default: every file)");
    app.add_option("--content-fault-count", contentFaultCount,
                   "Requests the fault applies to (0: all of them with a file, else the next N)")
        ->check(CLI::NonNegativeNumber);
    int tablePort = -1;
    std::string tableFault = "normal";
    app.add_option("--table-port", tablePort, "Also serve the stand-in fishing table server on this port (0: a free one)")
        ->check(CLI::Range(0, 65535));
    app.add_option("--table-fault", tableFault, "normal, close, silent, garbage, split, bad-payload or short-binary");
    int fishPort = -1;
    std::string fishMode = "normal";
    app.add_option("--fish-account-port", fishPort, "Also serve the stand-in fishing account service on this port (0: a free one)")
        ->check(CLI::Range(0, 65535));
    app.add_option("--fish-account-mode", fishMode,
                   "normal, fail, bad-json, captcha, captcha-again, captcha-no-ydc, refuse or no-result");
    // Returns from main here on a bad option, and also for --help. Mode and fault names are still
    // plain strings afterwards and are checked one by one below.
    CLI11_PARSE(app, argc, argv);
    devserver::FishAccountService::Options fishOptions;
    // All names are parsed before the first server starts, so a misspelt one exits with 2 and
    // nothing has listened yet. They are checked even when their service is not switched on. A
    // port that cannot be opened exits with 1 instead.
    if (!devserver::FishAccountService::ParseMode(fishMode, fishOptions.mode)) {
        std::fprintf(stderr, "devserver: unknown --fish-account-mode \"%s\"\n", fishMode.c_str());
        return 2;
    }
    devserver::TableServer::Options tableOptions;
    if (!devserver::TableServer::ParseFault(tableFault, tableOptions.fault)) {
        std::fprintf(stderr, "devserver: unknown --table-fault \"%s\"\n", tableFault.c_str());
        return 2;
    }
    devserver::ContentServer::Fault fault;
    if (!devserver::ContentServer::ParseFault(contentFault, fault)) {
        std::fprintf(stderr, "devserver: unknown --content-fault \"%s\"\n", contentFault.c_str());
        return 2;
    }
    devserver::LoginService::Options loginOptions;
    if (!devserver::LoginService::ParseMode(loginMode, loginOptions.mode)) {
        std::fprintf(stderr, "devserver: unknown --login-mode \"%s\"\n", loginMode.c_str());
        return 2;
    }
    // Without the option, the default redirect target held by the options struct stays in force.
    if (!loginRedirect.empty()) loginOptions.redirectTo = loginRedirect;

    devserver::HallServer::Options options;
    if (!devserver::HallServer::ParseReply(reply, options.reply)) {
        std::fprintf(stderr, "devserver: unknown --misbehave mode \"%s\"\n", reply.c_str());
        return 2;
    }
    options.seed = seed;
    options.seedDelayMs = seedDelay;
    options.splitSeed = splitSeed;
    // The hall, login, fishing account and content servers share this logger. It captures nothing,
    // so copies of it have no lifetime to respect.
    options.log = [](const std::string& line) {
        std::printf("devserver: %s\n", line.c_str());
        std::fflush(stdout);
    };

    // Installed before any server starts, so an interrupt during startup is remembered in the
    // flag: the loop below is then never entered and the servers are stopped in the normal order.
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    // The hall server runs in every case; the others are optional. It is declared first and so
    // destroyed last, also when a later service fails to start and main returns 1.
    devserver::HallServer server(options);
    try {
        server.Start(static_cast<uint16_t>(port));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "devserver: cannot listen: %s\n", e.what());
        return 1;
    }
    std::unique_ptr<devserver::LoginService> login;
    if (loginPort >= 0) {
        // Must come after the hall server's Start: with --port 0 the port to hand out is only
        // settled there.
        loginOptions.hallPort = server.port();
        loginOptions.log = options.log;
        login = std::make_unique<devserver::LoginService>(loginOptions);
        if (!StartAndSay(*login, loginPort, "", [&] { return "login service at " + login->url() + " (" + loginMode + ")"; }))
            return 1;
    }
    std::unique_ptr<devserver::FishAccountService> fish;
    if (fishPort >= 0) {
        fishOptions.log = options.log;
        fish = std::make_unique<devserver::FishAccountService>(fishOptions);
        if (!StartAndSay(*fish, fishPort, "", [&] { return "fishing account service at " + fish->url() + " (" + fishMode + ")"; }))
            return 1;
    }
    std::unique_ptr<devserver::ContentServer> content;
    if (!contentDir.empty()) {
        content = std::make_unique<devserver::ContentServer>(contentDir, options.log);
        // The fault is set before Start, so even the first request meets it. A count of 0 means no
        // limit, written as -1 for a single file and as 1 << 30 (1,073,741,824 requests) for the
        // whole server. For example, --content-fault cut --content-fault-count 3 without a file
        // becomes FailNext(3, cut).
        if (!contentFaultFile.empty()) content->SetFileFault(contentFaultFile, fault, contentFaultCount > 0 ? contentFaultCount : -1);
        else if (fault != devserver::ContentServer::Fault::None) content->FailNext(contentFaultCount > 0 ? contentFaultCount : 1 << 30, fault);
        if (!StartAndSay(*content, contentPort, "", [&] { return "content server at " + content->url() + " serving " + contentDir; }))
            return 1;
    }
    std::unique_ptr<devserver::TableServer> table;
    if (tablePort >= 0) {
        // A separate logger, so that table lines carry their own "table:" mark among the output of
        // the other servers.
        tableOptions.log = [](const std::string& line) {
            std::printf("devserver: table: %s\n", line.c_str());
            std::fflush(stdout);
        };
        table = std::make_unique<devserver::TableServer>(tableOptions);
        if (!StartAndSay(*table, tablePort, "table server: ",
                         [&] { return "table server at 127.0.0.1:" + std::to_string(table->port()) + " (" + tableFault + ")"; }))
            return 1;
    }
    // Taken once everything listens, so startup time does not count towards --seconds. The steady
    // clock keeps the run length right when the system time is changed.
    auto start = std::chrono::steady_clock::now();
    while (!g_stop.load()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        // The limit is tested only after each sleep, so a run ends up to about 50 ms late:
        // --seconds 0.12 passes the wakes near 50 and 100 ms and stops at the one near 150 ms.
        // With 0 the test never holds and only a signal ends the loop.
        if (seconds > 0 && std::chrono::steady_clock::now() - start >= std::chrono::duration<double>(seconds)) break;
    }
    // A pointer is null when its service was not asked for. The hall server goes last, so the
    // login service, which was given its port, is stopped before it.
    if (table) table->Stop();
    if (content) content->Stop();
    if (login) login->Stop();
    if (fish) fish->Stop();
    server.Stop();
    std::printf("devserver: stopped\n");
    return 0;
}
