/*
 * Runs the start-up state machine from end to end against local login and content servers, and
 * checks two of its decisions, the app version answer and the free space test, on tables. In a
 * run, a test starts the machine, waits for the event at which it stops, and sends an operation to
 * move it on. Recorded events, the current node and the servers' request counts tell what
 * happened. Faults and version answers for the first pass are set before the start, because the
 * machine asks for them as it goes.
 */
#include "startup/update/MJUpManager.h"

#include <fstream>

#include "framework/audio/AudioMixerManager.h"
#include "framework/audio/HallAudioMixers.h"
#include "platform/core/GameObject.h"
#include "platform/packages/ResourcePackage.h"
#include "platform/storage/PlayerPrefs.h"
#include "startup/runtime/LoadingManager.h"
#include "startup/runtime/Main.h"
#include "startup/tests/StartupFixture.h"

namespace startup {
namespace {

using devserver::ContentServer;
using devserver::LoginService;
using testing::StartupFixture;
namespace fs = std::filesystem;

TEST(MJUpManagerVersionAnswer, AnnouncesOnlyANewerAppWithAnAddress) {
    // The client is c1 at version 5.71. An announcement needs an object for that client, a num
    // that parses as a whole and is above 5.71, and a tostore address: 5.7 and 5.71 are too low,
    // and 5.72x is refused entirely. IsQZ just decides whether the update is forced; 1 counts as
    // true and a missing member as false.
    struct Case {
        const char* name;
        std::string answer;
        bool found;
        bool forced;
        std::string url;
    } cases[] = {
        {"newer, forced", R"({"c1":{"num":"5.72","tostore":"https://store/app.apk","IsQZ":true}})", true, true,
         "https://store/app.apk"},
        {"newer as a number", R"({"c1":{"num":5.72,"tostore":"u","IsQZ":1}})", true, true, "u"},
        {"newer, optional without IsQZ", R"({"c1":{"num":"5.72","tostore":"u"}})", true, false, "u"},
        {"equal version", R"({"c1":{"num":"5.71","tostore":"u","IsQZ":true}})", false, false, ""},
        {"older version", R"({"c1":{"num":"5.7","tostore":"u"}})", false, false, ""},
        {"no tostore", R"({"c1":{"num":"5.72","IsQZ":true}})", false, false, ""},
        {"num not a number", R"({"c1":{"num":"5.72x","tostore":"u"}})", false, false, ""},
        {"other client", R"({"c2":{"num":"9","tostore":"u"}})", false, false, ""},
        {"member not an object", R"({"c1":"9"})", false, false, ""},
        {"not JSON", "<html>", false, false, ""},
        {"an array", R"([{"c1":{"num":"9","tostore":"u"}}])", false, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new manager for each row, so that flags set by one answer cannot leak into the next.
        engine::Engine::Reset();
        auto* up = MJUpManager::Create({});
        // The current version is a float, and 5.71f differs slightly from 5.71 as a double. The
        // comparison has to treat the two as equal, or the "equal version" row could come out
        // wrong.
        up->ApplyVersionAnswer(c.answer, "c1", 5.71f);
        EXPECT_EQ(up->FoundNewApp, c.found);
        EXPECT_EQ(up->IsSkep, c.forced);
        EXPECT_EQ(up->AppURL, c.url);
    }
    engine::Engine::Reset();
}

TEST(MJUpManagerStorage, PassesUnlessKnownFreeSpaceIsNotAboveTheNeed) {
    constexpr int64_t MiB = 1048576;
    struct Case {
        // The need is in bytes and the free space is text in MiB. For a need of 10 MiB, 10.5 and
        // 11 pass but 10 fails, because the space must be above the need. Text that does not
        // parse, empty text and -1 count as unknown and pass, and a need of 0 passes too. The
        // 17-digit figure would overflow 64 bits if multiplied out to bytes as an integer, and
        // must still pass.
        int64_t need;
        const char* free;
        bool ok;
    } cases[] = {
        {0, "0", true},          {0, "garbage", true},      {10 * MiB, "-1", true},  {10 * MiB, "11", true},
        {10 * MiB, "10", false}, {10 * MiB, "9", false},    {10 * MiB, "abc", true}, {10 * MiB, "", true},
        {10 * MiB, "10.5", true}, {1, "99999999999999999", true}, {10 * MiB, "0", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MJUpManager::CheckStorage(c.need, c.free), c.ok) << c.need << " bytes, free \"" << c.free << "\"";
}

class MJUpManagerRun : public StartupFixture {
protected:
    MJUpManager* Start(bool answerDownloads = true) {
        LoadingManager::Instance()->isFirst = true;
        auto* up = MJUpManager::Create({engine::EPlayMode::HostPlayMode});
        // Stands in for the listener that starts the download when update files are found. It is
        // registered before Run so that the event cannot be missed.
        if (answerDownloads)
            framework::Notification::Listen(MJFsmEvents::FoundUpdateFiles, framework::Callback::Anonymous([](const engine::Args&) {
                                                MJUpManager::GetInstance()->HandleOperation(
                                                    MJEResourceOperation::BeginDownloadWebFiles);
                                            }),
                                            this);
        up->Run();
        return up;
    }
    // Looks through the events recorded so far, so a second pass has to clear them first or the
    // wait ends at once.
    bool Started() { return Until([this] { return Saw(MJFsmEvents::InitAssetBundleOk); }); }

    // A newer version of the sample package on the content server: one script changed.
    void PublishNewVersion() {
        const fs::path src = std::string(CLIENT_CONTENT_DIR) + "/packages/MjPackage";
        // The edits go to a copy under the test root, which leaves the shared sample content
        // unchanged.
        const fs::path copy = root() / "MjPackage";
        fs::copy(src, copy, fs::copy_options::recursive);
        std::ifstream in(copy / "package.json");
        std::string json((std::istreambuf_iterator<char>(in)), {});
        // Closed before the same file is opened for writing below.
        in.close();
        // Replaces exactly the five characters of the old version. That text must be in the file,
        // since replace throws when find returns npos.
        json.replace(json.find("1.0.0"), 5, "1.0.1");
        // The temporary stream closes at the end of the statement, so the new version is on disk
        // before the package is built.
        std::ofstream(copy / "package.json") << json;
        for (const auto& e : fs::recursive_directory_iterator(copy / "Assets/Lua"))
            if (e.is_regular_file()) {
                // One appended line gives a script new content, so that the new version has
                // something to download. The loop stops after the first regular file.
                std::ofstream(e.path(), std::ios::app) << "\n-- changed\n";
                break;
            }
        std::string error;
        ASSERT_TRUE(engine::PackageBuilder::BuildPackage(copy.string(), served_.string(), &error)) << error;
    }
};

TEST_F(MJUpManagerRun, FirstStartDownloadsTheTaggedFilesAndStartsLuaOnce) {
    auto* up = Start();
    ASSERT_TRUE(Started());
    // The first four events are compared in exact order, while states 5 and 6 are looked for at
    // whatever position. The range needs at least four recorded events, hence the wait above.
    EXPECT_EQ(std::vector<std::string>(events.begin(), events.begin() + 4),
              (std::vector<std::string>{"MJFSMStatesChange 0", "MJFSMStatesChange 1", "MJFSMStatesChange 2",
                                        "MJFSMStatesChange 3"}));
    EXPECT_TRUE(Saw("MJFSMStatesChange 5"));
    EXPECT_TRUE(Saw("MJFSMStatesChange 6"));
    EXPECT_FALSE(Saw(MJFsmEvents::FoundNewApp));
    EXPECT_TRUE(up->IsDown);
    EXPECT_EQ(windowInits, 1);
    EXPECT_EQ(luaStarts, 1);
    EXPECT_TRUE(LoadingManager::Instance()->isAbInitOk);
    EXPECT_FALSE(services::Configs::UdVersion.empty());
    EXPECT_EQ(login_->CountOf("/v2/game/transToUT"), 1u);
    EXPECT_EQ(up->CurrentNode(), "MJFsmStartGame");
    up->Run();  // a second Run starts nothing
    EXPECT_EQ(login_->CountOf("/v2/game/transToUT"), 1u);
}

TEST_F(MJUpManagerRun, AFailedVersionCheckAssumesNoNewApp) {
    // A newer, forced app is configured as well, so FoundNewApp staying false comes from the
    // failed request and not from the lack of a newer version.
    login_->SetAppVersion({"9.0", "https://store.example/app.apk", true, 10, "ab"});
    login_->SetMode(LoginService::Mode::Fail);
    auto* up = Start();
    ASSERT_TRUE(Started());
    EXPECT_FALSE(up->FoundNewApp);
    // The failed check was asked once and not repeated.
    EXPECT_EQ(login_->CountOf("/v2/game/transToUT"), 1u);
}

TEST_F(MJUpManagerRun, ANewerAppStopsAtTheQuestionAndSkippingGoesOn) {
    login_->SetAppVersion({"5.72", "https://store.example/app.apk", false, 10, "ab"});
    auto* up = Start();
    ASSERT_TRUE(Until([this] { return Saw(std::string(MJFsmEvents::FoundNewApp) + " https://store.example/app.apk"); }));
    // The machine stays in this node until an operation answers the question.
    EXPECT_EQ(up->CurrentNode(), "MJFsmCheckAppVersion");
    EXPECT_FALSE(up->IsSkep);
    EXPECT_EQ(up->AppSize, 10);
    // Skipping uses the same operation that retries a failed download; which step it leads to
    // depends on the current node.
    up->HandleOperation(MJEResourceOperation::TryDownloadWebFiles);
    EXPECT_TRUE(Started());
}

TEST_F(MJUpManagerRun, ManifestFailureWaitsForTheRetry) {
    content_->SetFileFault("PackageManifest_MjPackage.version", ContentServer::Fault::Fail);
    auto* up = Start();
    ASSERT_TRUE(Until([this] { return Saw(MJFsmEvents::ManifestUpdateFailed); }));
    // A failed initialisation reports the same event but stops in MJFsmResourceInit, so the node
    // tells the two cases apart.
    EXPECT_EQ(up->CurrentNode(), "MJFsmResourceManifest");
    content_->ClearFaults();
    up->HandleOperation(MJEResourceOperation::TryUpdateManifest);
    EXPECT_TRUE(Started());
    EXPECT_EQ(Count(MJFsmEvents::ManifestUpdateFailed), 1u);
}

TEST_F(MJUpManagerRun, AFailedInitialisationIsRetriedByInitialisingAgain) {
    auto& h = MJUpManager::host();
    // In editor simulate mode the manifest is read from this path, so a missing file makes the
    // initialisation itself fail.
    h.simulateManifestPath = (root() / "missing.json").string();
    LoadingManager::Instance()->isFirst = true;
    auto* up = MJUpManager::Create({engine::EPlayMode::EditorSimulateMode});
    up->Run();
    ASSERT_TRUE(Until([this] { return Saw(MJFsmEvents::ManifestUpdateFailed); }));
    EXPECT_EQ(up->CurrentNode(), "MJFsmResourceInit");
    // The path is corrected before the retry, because the retry reads it again.
    h.simulateManifestPath = (served_ / engine::PackageManifest::ManifestFileName("MjPackage", "1.0.0")).string();
    up->HandleOperation(MJEResourceOperation::TryUpdateManifest);
    ASSERT_TRUE(Until([up] { return up->CurrentNode() == "MJFsmStartGame"; }));
    const auto& history = up->machine()->History();
    // From this node the manifest retry enters the initialisation a second time instead of going
    // on to the manifest, hence two entries in the history.
    EXPECT_EQ(std::count(history.begin(), history.end(), "MJFsmResourceInit"), 2);
}

TEST_F(MJUpManagerRun, LowStorageWaitsAndTheRetryChecksAgain) {
    freeMiB = "0";
    auto* up = Start();
    ASSERT_TRUE(Until([this] { return Saw(MJFsmEvents::LowStorageSpace); }));
    EXPECT_EQ(up->CurrentNode(), "MJFsmCreateDownloader");
    // "0" is a known amount and fails the check, while text that is not a number counts as unknown
    // and passes. The run goes on just because the retry asks for the free space again.
    freeMiB = "not a number";
    up->HandleOperation(MJEResourceOperation::TryDownloadWebFiles);
    EXPECT_TRUE(Started());
}

TEST_F(MJUpManagerRun, ADownloadFailureWaitsAndTheRetryDownloadsAgain) {
    // Every file but the version and the manifests is missing on the server.
    for (const auto& f : fs::directory_iterator(served_))
        if (!f.path().filename().string().starts_with("PackageManifest_"))
            content_->SetFileFault(f.path().filename().string(), ContentServer::Fault::NotFound);
    // The version and the manifests still arrive, so the run gets as far as the download node
    // before it fails.
    auto* up = Start();
    ASSERT_TRUE(Until([this] { return Saw(MJFsmEvents::WebFileDownloadFailed); }));
    EXPECT_EQ(up->CurrentNode(), "MJFsmDownloadWebFiles");
    EXPECT_FALSE(Saw(MJFsmEvents::InitAssetBundleOk));
    content_->ClearFaults();
    up->HandleOperation(MJEResourceOperation::TryDownloadWebFiles);
    EXPECT_TRUE(Started());
    EXPECT_EQ(Count(MJFsmEvents::WebFileDownloadFailed), 1u);
}

TEST_F(MJUpManagerRun, BackToLoginWithoutNewFilesOnlyAnnouncesTheLoginState) {
    auto* up = Start();
    ASSERT_TRUE(Started());
    // Sets up a later return to the login screen. The ready flag is cleared by hand, so finding it
    // true at the end proves that this second pass set it.
    LoadingManager::Instance()->isFirst = false;
    LoadingManager::Instance()->isAbInitOk = false;
    up->BackToLogin();
    ASSERT_TRUE(Until([this] { return Saw("GAME_STATE_CHANGE 3"); }));
    // With nothing new on the server no download takes place, so IsDown is false again and Lua is
    // neither closed nor restarted. The window is still initialised anew, which brings its count
    // to 2.
    EXPECT_FALSE(up->IsDown);
    EXPECT_EQ(luaStarts, 1);
    EXPECT_EQ(luaCloses, 0);
    EXPECT_EQ(windowInits, 2);
    EXPECT_TRUE(LoadingManager::Instance()->isAbInitOk);
    EXPECT_EQ(login_->CountOf("/v2/game/transToUT"), 1u);  // not asked again
}

TEST_F(MJUpManagerRun, BackToLoginAfterNewFilesRestartsLua) {
    auto* up = Start();
    ASSERT_TRUE(Started());
    PublishNewVersion();
    // The first start has already recorded InitAssetBundleOk, and with it still in the list the
    // wait below would end before the second pass had run.
    events.clear();
    LoadingManager::Instance()->isFirst = false;
    up->BackToLogin();
    ASSERT_TRUE(Until([this] { return Saw(MJFsmEvents::InitAssetBundleOk); }));
    EXPECT_TRUE(up->IsDown);
    EXPECT_EQ(up->package()->GetPackageVersion(), "1.0.1");
    // New files mean that the running scripts are out of date: the hall is released once, Lua is
    // closed once and started again, so the starts go from 1 to 2. The login state is not
    // announced on this path.
    EXPECT_EQ(hallReleases, 1);
    EXPECT_EQ(luaCloses, 1);
    EXPECT_EQ(luaStarts, 2);
    EXPECT_FALSE(Saw("GAME_STATE_CHANGE 3"));
}

// A settings store that fails every read and write (a folder stands where its file goes, as a
// full or broken data folder leaves it) must not keep the boot from running the start-up: the
// app would sit on a blank screen with no event at all.
TEST_F(MJUpManagerRun, TheBootRunsTheStartUpWhenTheSettingsStoreFails) {
    // The store is closed first so that its next use has to open the file again, where it now
    // meets a folder.
    engine::PlayerPrefs::Close();
    fs::create_directories(engine::PlayerPrefs::FilePath());
    // Confirms that the store really fails; with a working one the test would prove nothing.
    ASSERT_THROW(engine::PlayerPrefs::HasKey("UserCache"), std::runtime_error);
    // Main brings up the manager itself, so Start is not used here and the answer to the download
    // event is registered by hand.
    framework::Notification::Listen(MJFsmEvents::FoundUpdateFiles, framework::Callback::Anonymous([](const engine::Args&) {
                                        MJUpManager::GetInstance()->HandleOperation(
                                            MJEResourceOperation::BeginDownloadWebFiles);
                                    }),
                                    this);
    framework::HallAudioMixers::Attach(*framework::AudioMixerManager::Instance());  // the first scene's mixers
    auto* root = engine::GameObject::Create("MJRuntime");
    auto* main = root->AddComponent<Main>();
    ASSERT_TRUE(Started());
    EXPECT_EQ(Main::Instance, main);
    EXPECT_EQ(luaStarts, 1);
    EXPECT_EQ(events.front(), "MJFSMStatesChange 0");
}

TEST_F(MJUpManagerRun, AnUnknownOperationIsAnError) {
    auto* up = MJUpManager::Create({});
    // These values match no operation. They must raise an error that names the number, even on a
    // manager that has not been run.
    for (int op : {4, -1, 7}) {
        try {
            up->HandleOperation(op);
            // Reached when nothing was thrown. A plain try block is used because the message is
            // checked as well as the type.
            ADD_FAILURE() << op;
        } catch (const std::logic_error& e) {
            EXPECT_EQ(std::string(e.what()), "not implemented: " + std::to_string(op));
        }
    }
}

}  // namespace
}  // namespace startup
