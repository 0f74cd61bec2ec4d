/*
 * Drives the start-up resource update from first node to loaded scene, against packages built at
 * set-up and served by a local content server. The fixture replaces the host functions with
 * recorders and writes the update messages to a log; a test starts the machine, runs frames until
 * a log line or a scene shows up, and answers or retries through HandleOperation. Faults on the
 * server or a small free-space figure steer it into the failure paths. The launcher tests build on
 * the same fixture and check when an event leads to a version request and a reload. Plain tests
 * cover address splitting, storage, messages and stream reading.
 */
#include "startup/update/FsmManager.h"

#include <unistd.h>

#include <fstream>

#include "apps/devserver/ContentServer.h"
#include "fishing/battle/popup/MessageBox.h"
#include "fishing/foundation/core/Global.h"
#include "platform/assets/TextAsset.h"
#include "platform/core/Application.h"
#include "platform/packages/PackageBuilder.h"
#include "platform/packages/ResourceDownloaderOperation.h"
#include "platform/packages/ResourcePackage.h"
#include "platform/testing/EngineTest.h"
#include "platform/testing/TestHttpServer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "fishing/foundation/events/EventCenter.h"
#include "platform/ui/Button.h"
#include "startup/boot/ResourceWindow.h"
#include "startup/ext/TransformExtension.h"
#include "startup/launcher/GameLauncher.h"
#include "startup/launcher/GameReload.h"
#include "startup/update/BundleStream.h"
#include "startup/update/MJFsmManager.h"
#include "startup/update/PackageServices.h"
#include "startup/update/ResourceEventMessages.h"

namespace startup {
namespace {

namespace fs = std::filesystem;
using devserver::ContentServer;
using M = ResourceEventMessageDefine;

// A usable address ends in version and platform folder, with or without a final slash; the rest,
// up to and including the slash before the version, is the base. So ".../a/b/2.0/ios" gives
// ".../a/b/" and "2.0". A refused address leaves both outputs as they were, which is why they
// start as "old/" and "0".
TEST(FsmManagerRules, ContentUrlSplitsIntoBaseAndVersion) {
    struct Case {
        const char* url;
        bool ok;
        const char* base;
        const char* version;
    } cases[] = {
        {"https://cdn.example/fish/1.505n/android/", true, "https://cdn.example/fish/", "1.505n"},
        {"http://cdn.example/a/b/2.0/ios", true, "http://cdn.example/a/b/", "2.0"},
        {"https://cdn.example/fish/1.505n/openharmony/", true, "https://cdn.example/fish/", "1.505n"},
        {"https://cdn.example/fish/1.505n/linux/", false, "old/", "0"},
        {"ftp://cdn.example/fish/1.505n/android/", false, "old/", "0"},
        {"", false, "old/", "0"},
    };
    for (const auto& c : cases) {
        std::string base = "old/", version = "0";
        EXPECT_EQ(FsmManager::ParseCdnUrl(c.url, base, version), c.ok) << c.url;
        EXPECT_EQ(base, c.base) << c.url;
        EXPECT_EQ(version, c.version) << c.url;
    }
}

// Free space must be strictly greater than the need: 10 for 10 is refused, 11 for 10 passes. A
// need of 0 passes even with 0 free, and -1, the figure for an unknown amount, does not block the
// download.
TEST(FsmManagerRules, StorageCheck) {
    struct Case {
        int64_t need, free;
        bool ok;
    } cases[] = {{0, 0, true}, {0, -1, true}, {10, -1, true}, {10, 10, false}, {10, 9, false}, {10, 11, true}};
    for (const auto& c : cases) EXPECT_EQ(FsmManager::CheckStorage(c.need, c.free), c.ok) << c.need << " " << c.free;
}

// Linux shares the "android" folder. The main and the fallback address differ only in their host
// part, and MJFsmManager has to return the same two addresses as FsmManager.
TEST(FsmManagerRules, FishAddressUsesTheRunningPlatformOnBothSides) {
    fishing::Global::cdnUrl1 = "https://a.example/fish/";
    fishing::Global::cdnUrl2 = "https://b.example/fish/";
    fishing::Global::cdnVer = "1.505n";
    const std::pair<engine::RuntimePlatform, const char*> cases[] = {
        {engine::RuntimePlatform::LinuxPlayer, "android"},
        {engine::RuntimePlatform::Android, "android"},
        {engine::RuntimePlatform::IPhonePlayer, "ios"},
    };
    for (auto [platform, folder] : cases) {
        engine::Application::SetPlatform(platform);
        EXPECT_EQ(FsmManager::GetHostServerURL(), std::string("https://a.example/fish/1.505n/") + folder);
        EXPECT_EQ(FsmManager::GetHostServerFallbackURL(), std::string("https://b.example/fish/1.505n/") + folder);
        EXPECT_EQ(MJFsmManager::GetHostServerURL(), FsmManager::GetHostServerURL());
        EXPECT_EQ(MJFsmManager::GetHostServerFallbackURL(), FsmManager::GetHostServerFallbackURL());
    }
    // The platform is shared by the whole process, so the one set last must not reach later tests.
    engine::Application::Reset();
}

TEST(ResourceEventMessages, DeliveredToGroupsUntilRemoved) {
    // Nobody listens: dropped without error.
    ResourceEventDispatcher::SendLowStorageSpaceMsg();
    std::vector<std::string> seen;
    {
        // The group's listeners live as long as the group. It ends with this block, so the
        // "b.bundle" message sent afterwards reaches nobody.
        engine::MessageGroup group;
        group.AddListener<M::WebFileDownloadFailed>([&](const M::WebFileDownloadFailed& m) { seen.push_back(m.Name); });
        group.AddListener<M::DownloadProgress>([&](const M::DownloadProgress& m) {
            seen.push_back(std::to_string(m.TotalDownloadCount) + "/" + std::to_string(m.CurrentDownloadCount) + "/" +
                           std::to_string(m.TotalDownloadSizeBytes) + "/" + std::to_string(m.CurrentDownloadSizeBytes));
        });
        ResourceEventDispatcher::SendWebFileDownloadFailedMsg("a.bundle", "HTTP 500");
        ResourceEventDispatcher::SendDownloadProgressMsg(4, 1, 400, 100);
        ResourceEventDispatcher::SendClearCacheProgressMsg(5);  // no listener of this type
        // A listener that clears its own group while a message is being delivered.
        engine::MessageGroup other;
        // Removing the listener while it runs must not upset the delivery in progress. The second
        // send then finds no listener, which leaves a single "init" in the list.
        other.AddListener<M::ResourceInitFailed>([&](const M::ResourceInitFailed&) {
            seen.push_back("init");
            other.RemoveAllListener();
        });
        ResourceEventDispatcher::SendResourceInitFailedMsg();
        ResourceEventDispatcher::SendResourceInitFailedMsg();
    }
    ResourceEventDispatcher::SendWebFileDownloadFailedMsg("b.bundle", "gone");
    EXPECT_EQ(seen, (std::vector<std::string>{"a.bundle", "4/1/400/100", "init"}));
    // Both groups are gone by now, and neither may leave a listener behind on the bus.
    EXPECT_EQ(engine::MessageBus::ListenerCount(), 0u);
}

// A change to the current node is a full leave and re-entry, not a no-op: Run enters once,
// ChangeState exits once and enters again, giving two enters and one exit. The retries of the
// update machine can re-enter a node this way.
TEST(NodeMachineReentry, ChangingToTheCurrentNodeEntersItAgain) {
    struct Counting : IStateNode {
        int enters = 0, exits = 0;
        std::string_view Name() const override { return "A"; }
        void OnEnter() override { ++enters; }
        void OnExit() override { ++exits; }
    };
    NodeMachine m;
    auto node = std::make_unique<Counting>();
    // AddNode takes ownership, so the counters are read through this plain pointer, which is good
    // for as long as the machine exists.
    auto* a = node.get();
    m.AddNode(std::move(node));
    m.Run("A");
    m.ChangeState("A");
    EXPECT_EQ(a->enters, 2);
    EXPECT_EQ(a->exits, 1);
    EXPECT_EQ(m.CurrentNode(), "A");
}

// "BasePackage" as it stands (offset bundles) and a scrambled "FishPackage" whose files carry the tags "login" (downloaded
// at start-up) and "extra" (left for later), both served under "/1.505n/android".
class FsmManagerTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        const fs::path served = root() / "served";
        const fs::path fish = root() / "src" / "FishPackage";
        fs::create_directories(fish);
        // The fish package is a copy of the base package's assets under the test's own root, so
        // the shared content folder is not written to.
        fs::copy(std::string(CLIENT_CONTENT_DIR) + "/packages/BasePackage/Assets", fish / "Assets",
                 fs::copy_options::recursive);
        fs::create_directories(fish / "Assets/GameRes/UIPanel/Prefab/update");
        // A minimal panel with just the two nodes the forced-update test looks up by name, "jump"
        // and "close".
        std::ofstream(fish / "Assets/GameRes/UIPanel/Prefab/update/update_main.prefab")
            << R"({"name": "update_main", "children": [
                {"name": "frame", "children": [
                    {"name": "jump"}, {"name": "close"}]}]})";
        // The tags decide what start-up fetches. The folder of "rest" also contains the two
        // folders above it, so a change to these groups or their tags can change the bundle count
        // expected by the fresh-install test.
        std::ofstream(fish / "package.json") << R"({"version": "1.0.0", "load": "stream", "streamKey": 90, "groups": [
            {"name": "json", "folder": "Assets/GameRes/Config/json", "tags": ["login"]},
            {"name": "ui", "folder": "Assets/GameRes/UIPanel", "tags": ["login"]},
            {"name": "rest", "folder": "Assets/", "tags": ["extra"]}]})";
        std::string error;
        ASSERT_TRUE(engine::PackageBuilder::BuildPackage(std::string(CLIENT_CONTENT_DIR) + "/packages/BasePackage",
                                                         served.string(), &error))
            << error;
        ASSERT_TRUE(engine::PackageBuilder::BuildPackage(fish.string(), served.string(), &error)) << error;
        server_ = std::make_unique<ContentServer>(served.string());
        // Makes the built files appear under the same path that h.cdnUrl returns below, version
        // and platform folder included.
        server_->SetPathPrefix("/1.505n/android");
        server_->Start();
        // These values lead nowhere, so a download can only work after the machine has replaced
        // them with the base and version taken from h.cdnUrl.
        fishing::Global::cdnUrl1 = fishing::Global::cdnUrl2 = "http://unused.invalid/";
        fishing::Global::cdnVer = "0";

        auto& h = FsmManager::host();
        h.serverUrl = [] { return std::string(); };
        h.cdnUrl = [this] { return server_->url() + "/1.505n/android/"; };
        // Reads freeBytes at the time of the call, so a test can fill or free the storage while
        // the machine is waiting. The counter shows whether the question was asked at all.
        h.freeSpace = [this] {
            ++freeAsks;
            return freeBytes;
        };
        // Flattens a report into one line such as "124002 proj_param01=succeed", with the fields
        // in the order they were passed, so tests can compare whole lists.
        h.report = [this](int id, const std::vector<std::pair<std::string, std::string>>& fields) {
            std::string line = std::to_string(id);
            for (auto& [k, v] : fields) line += " " + k + "=" + v;
            reports.push_back(line);
        };
        h.initWindow = [this] { ++windowInits; };
        // Counts the call, then returns the result set by the test.
        h.startGame = [this] { return gameStarts++, startGameResult; };
        h.loadScene = [this](const std::string& s) { scenes.push_back(s); };
        h.showMessage = [this](const std::string& s) { boxes.push_back(s); };

        group_ = std::make_unique<engine::MessageGroup>();
        group_->AddListener<M::StatesChange>(
            [this](const M::StatesChange& m) { log.push_back("state " + std::to_string(int(m.CurrentStates))); });
        group_->AddListener<M::FoundUpdateFiles>([this](const M::FoundUpdateFiles& m) {
            foundCount = m.TotalCount;
            foundBytes = m.TotalSizeBytes;
            // Logged before the answer below, because HandleOperation may move the machine on at
            // once and log "state 5" from inside this listener.
            log.push_back("found");
            // With answerFound off, nothing replies here and the machine waits until the test or a
            // window tells it to begin.
            if (answerFound) FsmManager::Instance()->HandleOperation(EResourceOperation::BeginDownloadWebFiles);
        });
        group_->AddListener<M::DownloadProgress>([this](const M::DownloadProgress& m) { lastProgress = m; });
        group_->AddListener<M::ClearCacheProgress>([this](const M::ClearCacheProgress& m) { clear = m.Progress; });
        group_->AddListener<M::ResourceInitFailed>([this](const M::ResourceInitFailed&) { log.push_back("init failed"); });
        group_->AddListener<M::ManifestUpdateFailed>(
            [this](const M::ManifestUpdateFailed&) { log.push_back("manifest failed"); });
        group_->AddListener<M::WebFileDownloadFailed>(
            [this](const M::WebFileDownloadFailed& m) { log.push_back("download failed " + m.Name); });
        group_->AddListener<M::LowStorageSpace>([this](const M::LowStorageSpace&) { log.push_back("low storage"); });
    }

    // The listeners go first, so that no late message writes to the fixture. The addresses are
    // process-wide, so they get their usual values back for the tests that follow.
    void TearDown() override {
        group_.reset();
        server_->Stop();
        fishing::Global::cdnUrl1 = fishing::Global::kDefaultCdnUrl1;
        fishing::Global::cdnUrl2 = fishing::Global::kDefaultCdnUrl2;
        fishing::Global::cdnVer = "1.505n";
        EngineTest::TearDown();
    }

    // Creates and runs the shared manager. The pointer is not the caller's to delete; the manager
    // is dropped through DestorySingle().
    FsmManager* Start(engine::EPlayMode mode = engine::EPlayMode::HostPlayMode) {
        auto* m = FsmManager::Create({mode});
        m->Run();
        return m;
    }
    bool Until(const std::function<bool()>& done) { return engine::testing::FramesUntil(done, 60); }
    bool Has(const std::string& line) const { return std::find(log.begin(), log.end(), line) != log.end(); }
    size_t Count(const std::vector<std::string>& lines, const std::string& line) const {
        return static_cast<size_t>(std::count(lines.begin(), lines.end(), line));
    }
    // Sums up what a downloader without a tag filter would fetch, so the "extra" bundles are
    // included. The downloader is only asked for its total and is not started.
    int64_t AllMissingFishBytes() const {
        return engine::PackageSystem::TryGetPackage("FishPackage")->CreateResourceDownloader(10, 3, 60)->TotalDownloadBytes();
    }

    std::unique_ptr<ContentServer> server_;
    std::unique_ptr<engine::MessageGroup> group_;
    std::vector<std::string> log, reports, scenes, boxes;
    // 2^40 bytes, far above what the test packages need, so the storage check passes unless a test
    // lowers the figure.
    int64_t freeBytes = int64_t(1) << 40;
    int freeAsks = 0, windowInits = 0, gameStarts = 0;
    bool startGameResult = true, answerFound = true;
    // clear starts at -1, a value that tells "no progress message yet" from a progress of 0.
    int32_t foundCount = 0, clear = -1;
    int64_t foundBytes = 0;
    M::DownloadProgress lastProgress;
};

TEST_F(FsmManagerTest, FreshInstallDownloadsTheStartTagsAndLoadsLogin) {
    auto* m = Start();
    m->Run();  // a second call changes nothing
    ASSERT_TRUE(Until([&] { return !scenes.empty(); })) << m->CurrentNode();
    EXPECT_EQ(scenes, std::vector<std::string>{"login"});
    // The history must show the first node once; a second Run that restarted the machine would add
    // it again.
    EXPECT_EQ(Count(std::vector<std::string>(m->machine()->History().begin(), m->machine()->History().end()),
                    "FsmPrepare"),
              1u);
    // The address "<server>/1.505n/android/" was split by the machine into this base and version,
    // replacing the dead address and the "0" from SetUp.
    EXPECT_EQ(fishing::Global::cdnUrl1, server_->url() + "/");
    EXPECT_EQ(fishing::Global::cdnVer, "1.505n");
    EXPECT_EQ(windowInits, 1);
    // "found" stands between states 4 and 5: the missing files are announced first, and the
    // download state begins only after the listener has answered.
    EXPECT_EQ(log, (std::vector<std::string>{"state 1", "state 2", "state 3", "state 4", "found", "state 5", "state 6",
                                             "state 7"}));
    // One bundle of the base package and only the "login" bundles of the fish package.
    EXPECT_EQ(foundCount, 3);
    EXPECT_EQ(lastProgress.CurrentDownloadCount, lastProgress.TotalDownloadCount);
    EXPECT_EQ(lastProgress.CurrentDownloadSizeBytes, lastProgress.TotalDownloadSizeBytes);
    EXPECT_EQ(clear, 100);
    // One "begining" covers the manifest step, followed by a "succeed" for each of the two
    // packages. When the fish version request fails, as in the manifest failure test, just one
    // "succeed" remains.
    EXPECT_EQ(reports, (std::vector<std::string>{"124002 proj_param01=begining", "124002 proj_param01=succeed",
                                                 "124002 proj_param01=succeed"}));
    EXPECT_EQ(gameStarts, 1);
    EXPECT_EQ(m->CurrentNode(), "FsmStartGame");
    // The scrambled bundle reads back as the packed text.
    auto handle = engine::PackageSystem::TryGetPackage("FishPackage")
                      ->LoadAssetSync<engine::TextAsset>("Assets/GameRes/Config/json/cj_public");
    ASSERT_EQ(handle->Status(), engine::EOperationStatus::Succeed);
    // Opened as binary so that the comparison is byte for byte, with no line-end conversion.
    std::ifstream in(std::string(CLIENT_CONTENT_DIR) + "/packages/BasePackage/Assets/GameRes/Config/json/cj_public",
                     std::ios::binary);
    const std::string expected((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(handle->GetAssetObject<engine::TextAsset>()->text(), expected);
    handle->Release();
}

TEST(BundleStreamTest, UnscramblesAnyReadAtAnyPosition) {
    // The process id keeps test processes that run at the same time from sharing one file.
    const fs::path path = fs::temp_directory_path() / ("bundle-stream-" + std::to_string(::getpid()));
    std::string plain;
    // The pattern wraps at 256, so i = 37 gives 259 - 256 = 3. As 7 and 256 have no common factor,
    // the first 256 bytes all differ, and a read from a wrong position shows up as wrong text.
    for (int i = 0; i < 300; ++i) plain.push_back(static_cast<char>(i * 7));
    {
        std::ofstream out(path, std::ios::binary);
        // Each byte is combined with the same key wherever it stands, which is what lets a read
        // begin at any position.
        for (char c : plain) out.put(static_cast<char>(c ^ BundleStream::KEY));
    }
    GameDecryptionServices services(FsmManager::kReadBufferSize);
    EXPECT_EQ(services.GetManagedReadBufferSize(), 2048u);
    EXPECT_EQ(services.LoadFromFileOffset({"x", path.string()}), 32u);
    // A missing file gives a null stream and does not throw, so callers have to test the result.
    EXPECT_EQ(services.LoadFromStream({"x", (path.string() + ".missing")}), nullptr);
    // Position and length. The pairs {255, 45} and {290, 20} both touch the end of the 300 bytes:
    // the first stops exactly there, the second asks for 20 and can get only 10.
    const std::pair<size_t, size_t> reads[] = {{0, 1}, {1, 3}, {7, 13}, {255, 45}, {299, 1}, {290, 20}};
    for (auto [at, n] : reads) {
        auto stream = services.LoadFromStream({"x", path.string()});
        ASSERT_TRUE(stream);
        ASSERT_TRUE(stream->Seek(at));
        std::string got(n, '\0');
        // Cuts the buffer to the count actually read, so a short read is compared at its true
        // length and not padded with zeros.
        got.resize(stream->Read(got.data(), n));
        EXPECT_EQ(got, plain.substr(at, n)) << at << "+" << n;
    }
    // Loading from memory is not supported by these services and is reported as a programming
    // error.
    EXPECT_THROW(services.LoadFromMemory({"x", path.string()}), std::logic_error);
    fs::remove(path);
}

TEST_F(FsmManagerTest, UpToDateGoesStraightToTheGame) {
    Start();
    ASSERT_TRUE(Until([&] { return !scenes.empty(); }));
    // The files fetched by the first run stay on disk when its manager is dropped. The second
    // manager therefore finds nothing missing and skips both the announcement and the download
    // state.
    FsmManager::DestorySingle();
    engine::Engine::Tick(0.02f);
    log.clear();
    scenes.clear();
    freeAsks = 0;
    Start();
    ASSERT_TRUE(Until([&] { return !scenes.empty(); }));
    EXPECT_FALSE(Has("found"));
    EXPECT_FALSE(Has("state 5"));
    EXPECT_EQ(freeAsks, 0);  // nothing to fetch: the platform is not asked
}

// With the automatic answer off, the machine rests at the announcement, and the storage check can
// be repeated with different figures in one run.
TEST_F(FsmManagerTest, StorageIsCheckedOverTheTagsToDownloadAndLowStorageRetries) {
    answerFound = false;
    auto* m = Start();
    ASSERT_TRUE(Until([&] { return Has("found"); }));
    const int64_t need = foundBytes;
    // Adding the missing fish files on top of need would go beyond need + 1. The case that passes
    // with need + 1 bytes free thus shows that the check uses the announced size alone.
    ASSERT_GT(AllMissingFishBytes() + need, need + 1);  // the "extra" files are not counted
    struct Case {
        int64_t free;
        bool passes;
    } cases[] = {{need, false}, {need - 1, false}, {need + 1, true}, {-1, true}};
    for (const auto& c : cases) {
        log.clear();
        reports.clear();
        freeBytes = c.free;
        // Repeats the check at once, without a frame in between, so the log can be read straight
        // after the call. A refusal leaves the machine in the same node, ready for the next try.
        m->HandleOperation(EResourceOperation::TryDownloadWebFiles);
        EXPECT_EQ(Has("low storage"), !c.passes) << c.free;
        EXPECT_EQ(Has("found"), c.passes) << c.free;
        if (!c.passes) {
            EXPECT_EQ(reports, std::vector<std::string>{"120222 FreeSpace=" + std::to_string(c.free) +
                                                        " NeedSpace=" + std::to_string(need)});
            EXPECT_EQ(m->CurrentNode(), "FsmCreateDownloader");
        }
    }
    // From here the listener answers "found" again, so this retry runs through to the scene.
    answerFound = true;
    m->HandleOperation(EResourceOperation::TryDownloadWebFiles);
    ASSERT_TRUE(Until([&] { return !scenes.empty(); }));
}

TEST_F(FsmManagerTest, ManifestFailureWaitsForItsRetry) {
    // Only the fish package's version file fails; the base package still gets through, which
    // accounts for the one "succeed" below.
    server_->SetFileFault("PackageManifest_FishPackage.version", ContentServer::Fault::Fail);
    auto* m = Start();
    ASSERT_TRUE(Until([&] { return Has("manifest failed"); }));
    // A few more frames show that the machine neither goes on nor starts over by itself.
    Frames(5);
    EXPECT_EQ(m->CurrentNode(), "FsmResourceManifest");
    // A failed version request reports no "failed".
    EXPECT_EQ(reports, (std::vector<std::string>{"124002 proj_param01=begining", "124002 proj_param01=succeed"}));
    // The fault has to be gone before the retry, or the same request would fail again.
    server_->ClearFaults();
    m->HandleOperation(EResourceOperation::TryUpdateManifest);
    ASSERT_TRUE(Until([&] { return !scenes.empty(); })) << m->CurrentNode();
    // The retry runs the manifest step from its beginning, so the opening report is sent a second
    // time.
    EXPECT_EQ(Count(reports, "124002 proj_param01=begining"), 2u);
}

TEST_F(FsmManagerTest, DownloadFailureNamesTheFileAndWaitsForItsRetry) {
    answerFound = false;
    auto* m = Start();
    ASSERT_TRUE(Until([&] { return Has("found"); }));
    // Set only once the manifests are in, so the failure hits bundle requests. The count is far
    // higher than the few bundles need, which leaves no request to succeed by a later attempt.
    server_->FailNext(1000, ContentServer::Fault::Fail);
    m->HandleOperation(EResourceOperation::BeginDownloadWebFiles);
    // Returns the first failure line, or an empty text while there is none, so it serves both as
    // the wait condition and for the check of the name.
    auto failed = [&] {
        for (auto& l : log)
            if (l.rfind("download failed ", 0) == 0) return l;
        return std::string();
    };
    ASSERT_TRUE(Until([&] { return !failed().empty(); })) << m->CurrentNode();
    EXPECT_NE(failed().find(".bundle"), std::string::npos) << failed();
    Frames(5);
    EXPECT_EQ(m->CurrentNode(), "FsmDownloadWebFiles");
    EXPECT_TRUE(scenes.empty());
    server_->ClearFaults();
    // TryDownloadWebFiles goes back to the storage check and announces the files again, unlike
    // BeginDownloadWebFiles. Without the automatic answer the machine would stop at that
    // announcement.
    answerFound = true;
    m->HandleOperation(EResourceOperation::TryDownloadWebFiles);
    ASSERT_TRUE(Until([&] { return !scenes.empty(); })) << m->CurrentNode();
}

TEST_F(FsmManagerTest, InitFailureWaitsForItsRetryAndUnknownOperationsThrow) {
    // In simulate mode the machine reads this manifest, and the path has no file behind it. The
    // retry below meets the same missing file, so a second "init failed" is proof that it really
    // ran.
    FsmManager::host().simulateManifestPath = (root() / "missing.json").string();
    auto* m = Start(engine::EPlayMode::EditorSimulateMode);
    ASSERT_TRUE(Until([&] { return Has("init failed"); }));
    EXPECT_EQ(m->CurrentNode(), "FsmResourceInit");
    m->HandleOperation(EResourceOperation::TryInitResource);
    ASSERT_TRUE(Until([&] { return Count(log, "init failed") == 2; }));
    // Caught by hand because the text matters too: the exception carries the unknown operation's
    // number and nothing else.
    try {
        m->HandleOperation(7);
        ADD_FAILURE() << "no error";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "7");
    }
    EXPECT_TRUE(scenes.empty());
}

TEST_F(FsmManagerTest, LowStorageBoxRetriesUntilStorageIsFreed) {
    answerFound = false;  // the window answers
    auto* window = engine::GameObject::Create("window")->AddComponent<ResourceWindow>();
    FsmManager::host().initWindow = [window] { window->Initialize(); };
    // Collects the OK buttons of the boxes still open. A closed box can remain among the children
    // for a while, so those marked as destroyed are left out.
    auto boxes = [&] {
        std::vector<engine::Button*> out;
        for (size_t i = 0; i < window->transform()->childCount(); ++i) {
            auto* t = window->transform()->GetChild(i);
            if (t->gameObject()->name() == "bootMessageBox" && !t->gameObject()->destroyed())
                out.push_back(t->Find("Frame/Button")->gameObject()->GetComponent<engine::Button>());
        }
        return out;
    };
    // One byte is less than the download needs, so the first check fails and the window puts up
    // its box.
    freeBytes = 1;
    Start();
    ASSERT_TRUE(Until([&] { return Has("low storage"); }));
    ASSERT_EQ(boxes().size(), 1u);
    // The click asks for the check again, and it fails again. There must then be one box, not two,
    // and a second "low storage" in the log.
    boxes()[0]->onClick.Invoke();  // still full: the same box again
    Frames(1);
    EXPECT_EQ(Count(log, "low storage"), 2u);
    ASSERT_EQ(boxes().size(), 1u);
    freeBytes = int64_t(1) << 40;
    // Storage is measured anew on the click, so the same button now leads on to the download.
    // "found" appears once, since the two refused checks did not announce anything.
    boxes()[0]->onClick.Invoke();
    ASSERT_TRUE(Until([&] { return !scenes.empty(); })) << FsmManager::Instance()->CurrentNode();
    EXPECT_EQ(Count(log, "found"), 1u);
}

TEST_F(FsmManagerTest, ForcedUpdatePanelHasNoCloseAndComesBackAfterJump) {
    auto* window = engine::GameObject::Create("window")->AddComponent<ResourceWindow>();
    FsmManager::host().initWindow = [window] { window->Initialize(); };
    answerFound = false;
    std::vector<std::string> opened;
    ResourceWindow::openURL = [&](const std::string& url) { opened.push_back(url); };
    Start();
    // The panel's prefab is in the fish package, so the update has to finish before the panel can
    // be asked for.
    ASSERT_TRUE(Until([&] { return !scenes.empty(); }));
    // The leading true marks the update as forced, which hides the "close" node and leaves "jump"
    // as the way out.
    ResourceEventDispatcher::SendFoundNewAppMsg(true, "https://store.example/app", "2.0");
    ASSERT_TRUE(Until([&] { return window->updatePanel() != nullptr; }));
    auto* panel = window->updatePanel();
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_FALSE(BFSearch(panel->transform(), "close")->gameObject()->activeSelf());
    // Opens the address and hides the panel, but only for a time: it is still hidden after 20
    // frames and back after 40, so the pause lies between a third and two thirds of a second.
    BFSearch<engine::Button>(panel->transform(), "jump")->onClick.Invoke();
    EXPECT_EQ(opened, std::vector<std::string>{"https://store.example/app"});
    EXPECT_FALSE(panel->activeSelf());
    Frames(20);  // a third of a second
    EXPECT_FALSE(panel->activeSelf());
    Frames(20);
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_EQ(window->updatePanel(), panel);  // made once
    // The function holds a reference to the local list opened, so it must be gone before the test
    // returns.
    ResourceWindow::openURL = nullptr;
}

// Successive requests switch between the two hosts, so a repeated request goes to the other one:
// main, fallback, main. The time in the query makes the address change from one request to
// another.
TEST(GameLauncherUrls, VersionRequestsAlternateMainAndFallback) {
    GameLauncher::DefaultHostServer = "http://main";
    GameLauncher::FallbackHostServer = "http://fallback";
    auto* launcher = engine::GameObject::Create("GameLauncherUrls")->AddComponent<GameLauncher>();
    const char* hosts[] = {"http://main/", "http://fallback/", "http://main/"};
    for (const char* host : hosts) {
        const std::string url = launcher->GetPackageVersionRequestURL("v.version");
        const std::string prefix = std::string(host) + "v.version?";
        ASSERT_EQ(url.rfind(prefix, 0), 0u) << url;
        // A year has about 3.16e14 such units, so 2000 years come to about 6.3e17, a number of 18
        // digits.
        const std::string ticks = url.substr(prefix.size());
        EXPECT_EQ(ticks.size(), 18u) << ticks;  // this century, in 100 ns units since year 1
        EXPECT_EQ(ticks.find_first_not_of("0123456789"), std::string::npos) << ticks;
    }
    // This test has no fixture to clear the engine, so it removes its launcher itself.
    engine::Engine::Reset();
}

// Adds a launcher to the update fixture and brings it past start-up. The question and the scene
// change of a reload are replaced by recorders, so a test decides when the box closes.
class GameLauncherTest : public FsmManagerTest {
protected:
    void SetUp() override {
        FsmManagerTest::SetUp();
        GameLauncher::askReload() = [this](const std::string& text, std::function<void()> closed) {
            asked.push_back(text);
            // Keeps the launcher's continuation without calling it. The reload stays pending until
            // the test calls close().
            close = std::move(closed);
        };
        GameReload::sceneLoader() = [this](const std::string& s) { reloads.push_back(s); };
        // The launcher starts the update by itself, so the host functions and both recorders must
        // be in place before it is created.
        launcher = engine::GameObject::Create("GameLauncher")->AddComponent<GameLauncher>();
        ASSERT_TRUE(Until([&] { return !scenes.empty(); })) << FsmManager::Instance()->CurrentNode();
        // The fixture only records the scene to load and changes nothing, so the current scene is
        // set by hand. Version checks are refused in some scenes, "boot" and "launcher" among
        // them.
        fishing::Global::setCurrentScene("login");
    }
    // The installed functions capture this, and the reloading flag is process-wide; both are
    // cleared before the base fixture goes down.
    void TearDown() override {
        GameLauncher::askReload() = nullptr;
        GameReload::sceneLoader() = nullptr;
        GameReload::_reloading = false;
        FsmManagerTest::TearDown();
    }
    size_t Requests() const { return server_->CountOf(GameLauncher::kVersionFile); }
    // The content server gets a newer fish package.
    void ServeNewerFishPackage() {
        const fs::path fish = root() / "src" / "FishPackage";
        // The higher version number makes the launcher see an update. The package is built into
        // the folder already being served.
        std::ofstream(fish / "package.json") << R"({"version": "1.0.1", "load": "stream", "streamKey": 90, "groups": [
            {"name": "json", "folder": "Assets/GameRes/Config/json", "tags": ["login"]}]})";
        std::string error;
        ASSERT_TRUE(engine::PackageBuilder::BuildPackage(fish.string(), (root() / "served").string(), &error)) << error;
    }
    // Past the cool-down, then one resume; true when it sent a version request.
    bool ResumeChecks(const engine::Args& event = {0}, const char* name = "APPLICATION_PAUSE") {
        // 61 frames of one second take the clock past the one-minute cool-down, so a refusal seen
        // here has another cause.
        Frames(61, 1.0f);
        // Counted after the waiting and right before the event, so only requests caused by this
        // event make the result true.
        const size_t before = Requests();
        fishing::EventCenter::Trigger(name, event);
        Until([&] { return !launcher->requesting(); });
        return Requests() > before;
    }

    GameLauncher* launcher = nullptr;
    std::vector<std::string> asked, reloads;
    std::function<void()> close;
};

TEST_F(GameLauncherTest, VersionChecksRunOnlyWhenAllowed) {
    // The first minute after start-up: nothing is asked.
    size_t before = Requests();
    // The cool-down also counts from start-up, so a resume this early sends nothing.
    fishing::EventCenter::Trigger("APPLICATION_PAUSE", {0});
    Frames(3);
    EXPECT_EQ(Requests(), before);

    EXPECT_TRUE(ResumeChecks());
    // Thirty seconds later: still cooling down.
    Frames(30, 1.0f);
    before = Requests();
    fishing::EventCenter::Trigger("APPLICATION_PAUSE", {0});
    Frames(3);
    EXPECT_EQ(Requests(), before);

    // The cases share state and depend on their order. {0, 0, 0, 1} stores the switch without a
    // check; it then blocks the next two cases until {0, 0, 5, 0} turns it off. The scene and the
    // reloading flag also carry over, and the last case puts both right before it expects a check.
    struct Case {
        const char* what;
        std::function<void()> set;
        engine::Args event;
        const char* name;
        bool checks;
    } cases[] = {
        {"pause", [] {}, {1}, "APPLICATION_PAUSE", false},
        {"empty pause", [] {}, {}, "APPLICATION_PAUSE", false},
        {"short cdn event", [] {}, {0, 0, 5}, "CHECK_APP_CDN_UPDATE", false},
        {"version 0 stores the switch", [] {}, {0, 0, 0, 1}, "CHECK_APP_CDN_UPDATE", false},
        {"switch blocks resumes", [] {}, {0}, "APPLICATION_PAUSE", false},
        {"switch blocks versions", [] {}, {0, 0, 5, 1}, "CHECK_APP_CDN_UPDATE", false},
        {"switch off", [] {}, {0, 0, 5, 0}, "CHECK_APP_CDN_UPDATE", true},
        {"boot", [] { fishing::Global::setCurrentScene("boot"); }, {0}, "APPLICATION_PAUSE", false},
        {"launcher", [] { fishing::Global::setCurrentScene("launcher"); }, {0}, "APPLICATION_PAUSE", false},
        {"reloader", [] { fishing::Global::setCurrentScene("reloader"); }, {0}, "APPLICATION_PAUSE", false},
        {"loading", [] { fishing::Global::setCurrentScene("loading"); }, {0}, "APPLICATION_PAUSE", false},
        {"reloading", [] { GameReload::_reloading = true; }, {0}, "APPLICATION_PAUSE", false},
        {"in the game", [] { GameReload::_reloading = false; fishing::Global::setCurrentScene("game"); }, {0},
         "APPLICATION_PAUSE", true},
    };
    for (auto& c : cases) {
        c.set();
        EXPECT_EQ(ResumeChecks(c.event, c.name), c.checks) << c.what;
    }
    EXPECT_TRUE(asked.empty());  // the same version never asks
    EXPECT_TRUE(reloads.empty());
}

TEST_F(GameLauncherTest, NewerVersionAsksThenReloads) {
    // An ASSERT inside the helper ends only the helper. This wrapper stops the test too, so it
    // does not go on with the old package.
    ASSERT_NO_FATAL_FAILURE(ServeNewerFishPackage());
    Frames(61, 1.0f);
    fishing::EventCenter::Trigger("APPLICATION_PAUSE", {0});
    ASSERT_TRUE(Until([&] { return !asked.empty(); }));
    EXPECT_EQ(asked, std::vector<std::string>{"string_goto_update_tip_in_game"});
    // The flag and the scene name change as soon as the question is asked, before the box is
    // closed. Either a resume or a second question in the meantime is held off by this state and
    // by requesting().
    EXPECT_TRUE(GameReload::_reloading);
    EXPECT_EQ(fishing::Global::currentScene(), "reload");
    EXPECT_TRUE(launcher->requesting());  // until the box is gone
    EXPECT_TRUE(reloads.empty());
    // Plays the closing of the box: the launcher ends its request and only now loads the reload
    // scene.
    close();
    EXPECT_FALSE(launcher->requesting());
    EXPECT_EQ(reloads, std::vector<std::string>{"reload"});
}

}  // namespace
}  // namespace startup

namespace startup {
namespace {

// Without an installed question the fishing message box asks; its OK closes it and the reload
// starts once the box is gone.
TEST_F(GameLauncherTest, TheFishingMessageBoxAsksByDefault) {
    // Takes out the recorder installed by SetUp, so the launcher falls back to the message box.
    GameLauncher::askReload() = nullptr;
    engine::Transform* layer = engine::GameObject::Create("UIPopup")->transform();
    // Builds the smallest box the test can use: a text "tips" and a button "btnOK" under "anchor".
    // They are looked up by these names, so the names must stay as they are.
    fishing::MessageBox::popupLoader() = [layer](const std::string&, const std::string&) {
        auto* box = engine::GameObject::Create("message_box", layer);
        auto* anchor = engine::GameObject::Create("anchor", box->transform());
        engine::GameObject::Create("tips", anchor->transform())->AddComponent<engine::Text>();
        engine::GameObject::Create("btnOK", anchor->transform())->AddComponent<engine::Button>();
        return box;
    };
    ASSERT_NO_FATAL_FAILURE(ServeNewerFishPackage());
    Frames(61, 1.0f);
    fishing::EventCenter::Trigger("APPLICATION_PAUSE", {0});
    // Waits for both the shared pointer and the object under the layer, since the text and button
    // are read through them right after.
    ASSERT_TRUE(Until([&] { return fishing::MessageBox::_messageBox && layer->childCount() == 1; }));
    fishing::MessageBox* box = fishing::MessageBox::_messageBox;
    EXPECT_EQ(box->tips->text(), "string_goto_update_tip_in_game");
    EXPECT_TRUE(launcher->requesting());
    EXPECT_TRUE(reloads.empty());
    box->btnOk->onClick.Invoke();
    // The click closes the box, and the reload follows once it is gone, which takes a frame.
    Frames(1);
    EXPECT_FALSE(launcher->requesting());
    EXPECT_EQ(reloads, std::vector<std::string>{"reload"});
    // The pointer is shared by the whole process and would otherwise refer to a box from this
    // test's engine.
    fishing::MessageBox::_messageBox = nullptr;
}

}  // namespace
}  // namespace startup
