// SIGINT and SIGTERM stop the runner's roads at the next frame: the road cleans up (the socket
// closed, the settings store closed with no -wal left, a download's partial file kept) and the
// runner exits 128 + the signal. Each signal is sent once the runner printed the line that shows
// it is where the case wants it.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "apps/client/tests/RunnerProcess.h"
#include "apps/devserver/ContentServer.h"
#include "apps/devserver/HallServer.h"
#include "platform/packages/PackageBuilder.h"
#include "platform/packages/PackageManifest.h"

namespace fs = std::filesystem;

namespace {

using client_test::RunnerProcess;
using Fault = devserver::ContentServer::Fault;

class RunnerSignalTest : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() / ("gamehall-signal-" + std::to_string(::getpid()));
        fs::remove_all(root_);
    }
    void TearDown() override { fs::remove_all(root_); }
    fs::path root_;
};

TEST_F(RunnerSignalTest, SignalDuringAHallConnectionClosesEverythingAndExitsWithItsCode) {
    struct Case {
        const char* road;  // "hall": on a stand-in hall server; "login": on the embedded stand-ins
        int sig;
        int code;
        const char* name;
        bool ignoredByParent;  // started as a background job of a script
    };
    const Case cases[] = {
        {"hall", SIGINT, 130, "SIGINT", false},
        {"hall", SIGTERM, 143, "SIGTERM", false},
        {"hall", SIGINT, 130, "SIGINT", true},
        {"login", SIGINT, 130, "SIGINT", false},  // the login has the settings store open
        {"login", SIGTERM, 143, "SIGTERM", true},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.road) + " " + c.name + (c.ignoredByParent ? " with SIGINT ignored by the parent" : ""));
        devserver::HallServer server;
        const int port = server.Start();
        const fs::path data = root_ / std::to_string(++n);
        std::vector<std::string> args{c.road, "--seconds", "600", "--data", data.string()};
        if (std::string(c.road) == "hall") args.insert(args.end(), {"--server", "127.0.0.1:" + std::to_string(port)});
        RunnerProcess p(args, c.ignoredByParent);
        ASSERT_TRUE(p.WaitForLine("event user_info: bound")) << p.AllText();
        if (std::string(c.road) == "login") {
            EXPECT_TRUE(fs::exists(data / "prefs.sqlite-wal"));
        }
        p.Signal(c.sig);
        EXPECT_EQ(p.Wait(), c.code) << p.AllText();
        EXPECT_TRUE(p.WaitForLine("step: disconnected", 0)) << p.AllText();
        EXPECT_EQ(p.CountErr(std::string("client: stopped by ") + c.name), 1u) << p.AllText();
        EXPECT_FALSE(p.WaitForLine("road completed", 0));
        EXPECT_TRUE(fs::exists(data / "log.txt"));
        EXPECT_FALSE(fs::exists(data / "prefs.sqlite-wal"));
        EXPECT_FALSE(fs::exists(data / "prefs.sqlite-shm"));
        server.Stop();
    }
}

TEST_F(RunnerSignalTest, SigintDuringAnUpdateKeepsThePartialFileAndTheNextUpdateResumesIt) {
    const auto samples = fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "share/gamehall/content/packages";
    std::string error;
    ASSERT_TRUE(engine::PackageBuilder::BuildAll(samples.string(), (root_ / "served").string(), nullptr, &error)) << error;
    std::ifstream in(root_ / "served/PackageManifest_MjPackage_1.0.0.json");
    auto manifest = engine::PackageManifest::Parse(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), nullptr);
    ASSERT_TRUE(manifest);
    const auto& bundle = manifest->bundles.front();
    uint64_t total = 0;
    for (const auto& b : manifest->bundles) total += b.size;

    devserver::ContentServer server((root_ / "served").string());
    server.Start();
    // Half of the bundle arrives, then the server holds the transfer.
    server.SetFileFault(bundle.name, Fault::CutStall, 1);
    const std::string data = (root_ / "data").string();
    const std::vector<std::string> args{"update", "--content-url", server.url(), "--data", data};
    {
        RunnerProcess p(args);
        // Every other file done and half of this one written: the download waits on the stall.
        const uint64_t held = total - bundle.size + bundle.size / 2;
        ASSERT_TRUE(p.WaitForLine("download " + std::to_string(manifest->bundles.size() - 1) + "/" +
                                  std::to_string(manifest->bundles.size()) + " files, " + std::to_string(held) + "/"))
            << p.AllText();
        p.Signal(SIGINT);
        EXPECT_EQ(p.Wait(), 130) << p.AllText();
        EXPECT_TRUE(p.WaitForLine("download stopped; partial files stay for the next update")) << p.AllText();
        EXPECT_EQ(p.CountErr("client: stopped by SIGINT"), 1u) << p.AllText();
    }
    EXPECT_FALSE(fs::exists(data + "/prefs.sqlite-wal"));
    server.ReleaseStalled();
    server.ClearRequests();

    RunnerProcess again(args);
    EXPECT_EQ(again.Wait(), 0) << again.AllText();
    std::vector<std::string> ranges;
    for (const auto& r : server.Requests())
        if (r.path == "/" + bundle.name) ranges.push_back(r.range);
    ASSERT_EQ(ranges.size(), 1u);
    EXPECT_EQ(ranges[0], "bytes=" + std::to_string(bundle.size / 2) + "-");
    server.Stop();
}

}  // namespace
