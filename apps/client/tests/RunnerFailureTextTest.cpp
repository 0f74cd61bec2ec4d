// What a person reads when a stand-in server misbehaves: each failure or survivable fault said
// once, in one line, at once, with the road's exit code.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "apps/client/tests/RunnerProcess.h"
#include "apps/devserver/ContentServer.h"
#include "apps/devserver/HallServer.h"
#include "apps/devserver/LoginService.h"
#include "platform/packages/PackageBuilder.h"
#include "platform/packages/PackageManifest.h"

namespace fs = std::filesystem;

namespace {

using client_test::RunnerProcess;
using ContentFault = devserver::ContentServer::Fault;
using LoginMode = devserver::LoginService::Mode;
using Reply = devserver::HallServer::Reply;

class RunnerFailureTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() / ("gamehall-failures-" + std::to_string(::getpid()));
        fs::remove_all(root_);
        // The samples are found from the test binary's own path, two levels up, so the working
        // directory plays no part.
        const auto samples = fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "share/gamehall/content/packages";
        std::string error;
        ASSERT_TRUE(engine::PackageBuilder::BuildAll(samples.string(), (root_ / "served").string(), nullptr, &error)) << error;
        std::ifstream in(root_ / "served/PackageManifest_MjPackage_1.0.0.json");
        auto m = engine::PackageManifest::Parse(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), nullptr);
        ASSERT_TRUE(m);
        // The first bundle of the manifest is the one file that the cut-short case spoils.
        bundle_ = m->bundles.front().name;
    }
    void TearDown() override { fs::remove_all(root_); }

    fs::path root_;
    std::string bundle_;
};

TEST_F(RunnerFailureTextTest, EachFaultOfTheStandInsIsSaidOnce) {
    // Owns the servers of one case. A case fills only the pointers it needs and the rest stay
    // null, which is why the stops at the end of the loop test each one.
    struct Servers {
        std::unique_ptr<devserver::HallServer> hall;
        std::unique_ptr<devserver::LoginService> login;
        std::unique_ptr<devserver::ContentServer> content;
    };
    struct Case {
        const char* name;
        std::function<std::vector<std::string>(Servers&)> start;  // starts the stand-ins, returns the road's arguments
        int code;
        std::string line;                  // printed exactly once, on stderr
        const char* stopAfter = nullptr;   // a survivable fault: SIGTERM once this was printed
        const char* absent = nullptr;      // text no line holds
    };
    // Returns a start function for the table. The reply is captured by value because that function
    // runs long after this call has returned.
    auto hall = [](Reply reply) {
        return [reply](Servers& s) {
            devserver::HallServer::Options o;
            o.reply = reply;
            s.hall = std::make_unique<devserver::HallServer>(o);
            // Start() gives the port that goes into the address. The 600 seconds exceed the 120
            // second bound of the waits, so the road cannot complete by itself before the signal
            // is sent.
            return std::vector<std::string>{"hall", "--server", "127.0.0.1:" + std::to_string(s.hall->Start()), "--seconds", "600"};
        };
    };
    auto login = [](LoginMode mode) {
        return [mode](Servers& s) {
            s.hall = std::make_unique<devserver::HallServer>();
            devserver::LoginService::Options o;
            // The hall server has to be started first: its port is part of the options the login
            // service is built with.
            o.hallPort = s.hall->Start();
            o.mode = mode;
            s.login = std::make_unique<devserver::LoginService>(o);
            s.login->Start();
            return std::vector<std::string>{"login", "--login-url", s.login->url()};
        };
    };
    auto content = [this](ContentFault fault, bool oneFile) {
        return [this, fault, oneFile](Servers& s) {
            s.content = std::make_unique<devserver::ContentServer>((root_ / "served").string());
            // With oneFile the version and the manifest still arrive and only the bundle's
            // download fails. Otherwise the next 1000 requests fail, beginning with the version
            // request.
            if (oneFile) s.content->SetFileFault(bundle_, fault);
            else s.content->FailNext(1000, fault);
            s.content->Start();
            return std::vector<std::string>{"update", "--fast", "--content-url", s.content->url()};
        };
    };
    // Starting and stopping a server yields a port number on which nothing listens any more, so
    // the connection is refused at once.
    auto refused = [](Servers&) {
        devserver::HallServer closed;
        const int port = closed.Start();
        closed.Stop();
        return std::vector<std::string>{"hall", "--server", "127.0.0.1:" + std::to_string(port)};
    };
    // Code 143 is 128 + 15, a road ended by the test's SIGTERM; code 1 is a road that failed by
    // itself.
    const Case cases[] = {
        // No connection was ever open: no close, and each new attempt reads as one.
        {"refused connection", refused, 143, "client: warning: socket error connect: Connection refused",
         "MSG_NET_RECONNECTED: connecting again", "SocketClose"},
        {"garbage heartbeat", hall(Reply::Garbage), 143,
         "client: warning: Failed to clientSocket error. frame header is not hexadecimal: ", "frame header is not hexadecimal"},
        {"frames that do not inflate", hall(Reply::BadPayload), 143, "client: warning: socket frame of ", "does not inflate"},
        {"login refused", login(LoginMode::Error), 1,
         "client: the login failed: the login service refused the request: refused (code 1001)", nullptr, "LoginResult"},
        {"login reply empty", login(LoginMode::Nothing), 1,
         "client: the login failed: the reply holds no server, token or info; dropped", nullptr, "LoginResult"},
        {"login service fails", login(LoginMode::Fail), 1, "client: the login failed: HTTP/1.1 500 Internal Server Error"},
        {"bundle cut short every time", content(ContentFault::CutShort, true), 1,
         "client: update: downloading " + bundle_ + " failed after 4 attempts: ", nullptr, "download attempt"},
        {"content server fails", content(ContentFault::Fail, false), 1,
         "client: update: the version request failed: cannot get the package version: http://127.0.0.1:", nullptr, ".version?"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared before the child, so it is destroyed after it: when an ASSERT leaves the loop
        // early, the child is killed while its servers still exist.
        Servers servers;
        auto args = c.start(servers);
        // A data folder per case keeps files and settings of one run from changing the next.
        args.insert(args.end(), {"--data", (root_ / "data" / c.name).string()});
        RunnerProcess p(args);
        if (c.stopAfter) {
            // Searches both streams, and also ends when the child closes its output, so a runner
            // that exits early fails here without using up the whole bound.
            ASSERT_TRUE(p.WaitForLine(c.stopAfter)) << p.AllText();
            p.Signal(SIGTERM);
        }
        EXPECT_EQ(p.Wait(), c.code) << p.AllText();
        // Counts the lines that hold the text, so a warning repeated on a later attempt makes this
        // 2 and fails.
        EXPECT_EQ(p.CountErr(c.line), 1u) << p.AllText();
        if (c.absent) {
            // Looks through stdout as well as stderr.
            EXPECT_EQ(p.AllText().find(c.absent), std::string::npos) << p.AllText();
        }
        const auto err = p.Err();
        if (!c.stopAfter) {
            // The failure is the road's last word (the stop line of a signal aside).
            ASSERT_FALSE(err.empty());
            EXPECT_EQ(err.size(), 1u) << p.AllText();
        }
        // The login service stops before the hall server whose port it hands out, and both only
        // after the child has ended.
        if (servers.login) servers.login->Stop();
        if (servers.hall) servers.hall->Stop();
        if (servers.content) servers.content->Stop();
    }
}

// The login service stalls, so the road can only wait. The test takes the first progress line, at
// 2 s, as its cue and interrupts there, well before the 45 s time-out; 130 is 128 + 2 for SIGINT.
TEST_F(RunnerFailureTextTest, StalledLoginPrintsProgressEveryTwoSeconds) {
    devserver::HallServer hall;
    devserver::LoginService::Options o;
    o.hallPort = hall.Start();
    o.mode = LoginMode::Stall;
    devserver::LoginService login(o);
    login.Start();
    RunnerProcess p({"login", "--login-url", login.url(), "--data", (root_ / "data").string()});
    ASSERT_TRUE(p.WaitForLine("step: still waiting for the login and user_info: 2 s so far, time-out 45 s")) << p.AllText();
    p.Signal(SIGINT);
    EXPECT_EQ(p.Wait(), 130) << p.AllText();
    login.Stop();
    hall.Stop();
}

}  // namespace
