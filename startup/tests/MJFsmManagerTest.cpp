/*
 * Checks the fishing package's updater against a local content server: the host addresses and
 * retry pauses it computes, how it keeps asking for the version after failures, and what it
 * answers before and after a download. The fixture builds a package from sample content, serves it
 * under the version and platform path, and waits until initialisation has called back. Results
 * arrive through callbacks, so the tests run frames until an answer is there.
 */
#include "startup/update/MJFsmManager.h"

#include "apps/devserver/ContentServer.h"
#include "fishing/foundation/core/Global.h"
#include "platform/core/Time.h"
#include "platform/packages/PackageBuilder.h"
#include "platform/testing/EngineTest.h"
#include "platform/testing/TestHttpServer.h"
#include "platform/web/WebRequest.h"

namespace startup {
namespace {

namespace fs = std::filesystem;
using devserver::ContentServer;

TEST(MJFsmManagerHosts, OnePlatformFolderAndAGrowingBoundedPause) {
    fishing::Global::cdnUrl1 = "https://a.example/fish/";
    fishing::Global::cdnUrl2 = "https://b.example/fish/";
    fishing::Global::cdnVer = "1.505n";
    EXPECT_EQ(MJFsmManager::GetHostServerURL(), "https://a.example/fish/1.505n/android");
    EXPECT_EQ(MJFsmManager::GetHostServerFallbackURL(), "https://b.example/fish/1.505n/android");
    // The pause is 2^(n-1) seconds, capped at 60: the sixth failure gives 32, the seventh would
    // give 64 and gets 60. The count of 100 shows that large values stay at the cap and do not
    // overflow.
    const std::pair<int, double> delays[] = {{1, 1}, {2, 2}, {3, 4}, {6, 32}, {7, 60}, {100, 60}};
    for (auto [n, d] : delays) EXPECT_DOUBLE_EQ(MJFsmManager::RetryDelay(n), d) << n;
}

class MJFsmManagerTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        const fs::path src = root() / "src" / "FishPackage";
        // The recursive copy creates src itself but not the folders above it.
        fs::create_directories(src.parent_path());
        fs::copy(std::string(CLIENT_CONTENT_DIR) + "/packages/BasePackage", src, fs::copy_options::recursive);
        std::string error;
        ASSERT_TRUE(engine::PackageBuilder::BuildPackage(src.string(), (root() / "served").string(), &error)) << error;
        server_ = std::make_unique<ContentServer>((root() / "served").string());
        // Must match the path the manager builds from cdnVer and the platform folder, or its
        // requests would miss the served files.
        server_->SetPathPrefix("/1.505n/android");
        server_->Start();
        // Main and fallback address lead to the same server, so one failed attempt shows up there
        // as two requests. The slash is needed because the version is appended directly.
        fishing::Global::cdnUrl1 = fishing::Global::cdnUrl2 = server_->url() + "/";
        fishing::Global::cdnVer = "1.505n";
        manager = MJFsmManager::Instance();
        // Set before Init, because the wait below depends on this callback.
        MJFsmManager::initRes = [this] { ++inits; };
        manager->Init();
        ASSERT_TRUE(engine::testing::FramesUntil([this] { return inits == 1; }, 30));
    }
    void TearDown() override {
        // The hook captures the fixture, so it must be gone before the fixture is.
        MJFsmManager::initRes = nullptr;
        server_->Stop();
        EngineTest::TearDown();
    }
    size_t VersionRequests() const { return server_->CountOf("PackageManifest_FishPackage.version"); }

    std::unique_ptr<ContentServer> server_;
    MJFsmManager* manager = nullptr;
    int inits = 0;
};

TEST_F(MJFsmManagerTest, FailedVersionRequestsAreRetriedAfterGrowingPauses) {
    // Three attempts fail whole (an attempt asks the main and the fallback server).
    server_->SetFileFault("PackageManifest_FishPackage.version", ContentServer::Fault::Fail, 6);
    std::vector<std::pair<int, int64_t>> answers;
    manager->CheckVersion([&](int s, int64_t b) { answers.emplace_back(s, b); });
    // Frames of 50 ms of virtual time. After the n-th failed attempt the next request reaches the
    // server no sooner than the n-th pause later.
    std::vector<std::pair<double, double>> pauses;  // (failure time, next request time)
    int failures = 0;
    size_t seen = VersionRequests();
    // At most 1200 frames of 0.05 s, or 60 virtual seconds, against expected pauses of 1 + 2 + 4
    // seconds.
    for (int frame = 0; frame < 20 * 60 && answers.empty(); ++frame) {
        engine::WebRequest::WaitForActivity(5);
        engine::Engine::Tick(0.05f);
        const double now = engine::Time::realtimeSinceStartup();
        // Requests are looked at before failures, so a request seen in the same frame cannot close
        // the pause that opens below. The value -1 marks a pause still waiting for its next
        // request; the first one fills it, and the fallback request that follows leaves it alone.
        if (VersionRequests() > seen) {
            seen = VersionRequests();
            if (!pauses.empty() && pauses.back().second < 0) pauses.back().second = now;
        }
        if (manager->failures() > failures) {
            failures = manager->failures();
            pauses.emplace_back(now, -1);
        }
    }
    ASSERT_EQ(answers.size(), 1u);
    // The failed attempts did not reach the callback: the one answer is status 0 with a byte count
    // to download.
    EXPECT_EQ(answers[0].first, 0);
    EXPECT_GT(answers[0].second, 0);
    ASSERT_EQ(pauses.size(), 3u);
    // Index 0 holds the first failure, hence n + 1. The 1e-3 absorbs rounding in the summed frame
    // times.
    for (size_t n = 0; n < pauses.size(); ++n)
        EXPECT_GE(pauses[n].second - pauses[n].first, MJFsmManager::RetryDelay(static_cast<int>(n) + 1) - 1e-3) << n;
}

TEST_F(MJFsmManagerTest, AfterTheDownloadThePackageIsReady) {
    std::vector<std::pair<int, int64_t>> answers;
    manager->CheckVersion([&](int s, int64_t b) { answers.emplace_back(s, b); });
    ASSERT_TRUE(engine::testing::FramesUntil([&] { return !answers.empty(); }, 30));
    ASSERT_EQ(answers[0].first, 0);
    // Left empty until the callback runs, which tells "not finished" apart from "finished with
    // failure".
    std::optional<bool> done;
    float last = 0;
    manager->SyncAssets([&](float f) { last = f; }, [&](bool ok) { done = ok; });
    ASSERT_TRUE(engine::testing::FramesUntil([&] { return done.has_value(); }, 30));
    EXPECT_TRUE(*done);
    EXPECT_FLOAT_EQ(last, 1.0f);
    manager->CheckVersion([&](int s, int64_t b) { answers.emplace_back(s, b); });
    ASSERT_TRUE(engine::testing::FramesUntil([&] { return answers.size() == 2; }, 30));
    // Asked again after the download, the manager answers status 2 and 0 bytes, as nothing is left
    // to fetch.
    EXPECT_EQ(answers[1], (std::pair<int, int64_t>{2, 0}));
}

}  // namespace
}  // namespace startup
