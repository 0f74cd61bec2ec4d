/*
 * Runs the package download against a local content server and checks what it leaves behind:
 * events, saved file, stored address and request count. The fixture listens to the finish and
 * progress events and records them in order, so the tests can compare whole sequences. Further
 * tests cover the file name taken from an address and the text of the progress view.
 */
#include "startup/apk/ApkUpController.h"

#include <filesystem>
#include <fstream>

#include "apps/devserver/ContentServer.h"
#include "framework/events/Notification.h"
#include "platform/core/GameObject.h"
#include "platform/packages/Sha256.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/testing/EngineTest.h"
#include "platform/testing/TestHttpServer.h"
#include "platform/ui/Text.h"
#include "services/config/Configs.h"
#include "startup/apk/UIApkDowning.h"

namespace startup {
namespace {

namespace fs = std::filesystem;
using devserver::ContentServer;
using engine::PlayerPrefs;
using framework::Notification;

// Serves one generated package per test. ApkUpController keeps static state, so it is reset both
// before and after each test.
class ApkUpControllerTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ApkUpController::Reset();
        fs::create_directories(root() / "www");
        body_ = std::string(200000, 'a');
        // The letters repeat every 23 bytes, so the content is not uniform and a resumed part
        // joined at the wrong offset would usually change the digest.
        for (size_t i = 0; i < body_.size(); ++i) body_[i] = static_cast<char>('a' + i % 23);
        std::ofstream(root() / "www" / "mahjong-5.72.apk", std::ios::binary) << body_;
        server_ = std::make_unique<ContentServer>((root() / "www").string());
        server_->Start();
        // The query string is part of the address but must not appear in the saved file's name.
        url_ = server_->url() + "/mahjong-5.72.apk?channel=ddz";
        Notification::Listen(ApkUpController::EventDownFinishedKPA, framework::Callback::Anonymous([this](const engine::Args& a) {
                                 // A missing or non-bool argument is recorded as false, so a
                                 // malformed event cannot pass for success.
                                 finished.push_back(!a.empty() && a[0].isBool() && a[0].AsBool());
                             }),
                             this);
        Notification::Listen(ApkUpController::EventDownProcessKPA, framework::Callback::Anonymous([this](const engine::Args& a) {
                                 progress.push_back(a.empty() ? "" : a[0].ToString());
                             }),
                             this);
    }
    void TearDown() override {
        // The listeners capture this fixture, so they are removed before anything else is torn
        // down.
        Notification::RemoveAll(this);
        server_->Stop();
        ApkUpController::Reset();
        services::Configs::Reset();
        EngineTest::TearDown();
    }
    // Runs frames until the loading flag drops, and returns false if the limit is reached first,
    // so a stuck download fails the test instead of hanging it.
    bool Ended() {
        return engine::testing::FramesUntil([] { return !ApkUpController::isDnLoading; }, 60);
    }
    void ExpectRight() {
        // Announces the true size and digest, computed from the bytes in memory and not from the
        // served file.
        ApkUpController::Expect(url_, static_cast<int64_t>(body_.size()), engine::Sha256::OfText(body_));
    }
    std::string Saved() const { return ApkUpController::DownTempPath() + "/mahjong-5.72.apk"; }

    std::string body_, url_;
    std::unique_ptr<ContentServer> server_;
    std::vector<bool> finished;
    std::vector<std::string> progress;
};

TEST_F(ApkUpControllerTest, AnAppUpdateClearsTheCacheAndTheStoredAddress) {
    struct Case {
        const char* stored;  // nullptr: none
        // Only a stored version that differs counts as an app update; with none stored, the cache
        // and address stay.
        bool cleared;
    } cases[] = {{"5.7000", true}, {"5.7100", false}, {nullptr, false}};
    for (const auto& c : cases) {
        // A cleared case removes the folder, so each round creates it again with a leftover
        // partial file inside.
        fs::create_directories(ApkUpController::DownTempPath());
        std::ofstream(ApkUpController::DownTempPath() + "/old.apk.temp") << "partial";
        // Without this the version written by the previous round would carry over, and the null
        // case would not be a null case.
        PlayerPrefs::DeleteAll();
        if (c.stored) PlayerPrefs::SetString("APK_VERSION", c.stored);
        PlayerPrefs::SetString("APK_PATH", "http://old/app.apk");
        ApkUpController::InitAwake();
        EXPECT_EQ(fs::exists(ApkUpController::DownTempPath()), !c.cleared) << (c.stored ? c.stored : "none");
        EXPECT_EQ(PlayerPrefs::GetString("APK_PATH"), c.cleared ? "" : "http://old/app.apk");
        if (c.cleared) {
            EXPECT_EQ(PlayerPrefs::GetString("APK_VERSION"), "5.7100");
        }
    }
}

TEST_F(ApkUpControllerTest, ResumeWithoutAStoredAddressDoesNothing) {
    ApkUpController::CheckApkDnComplete();
    EXPECT_FALSE(ApkUpController::isDnLoading);
    // No request at the server shows that nothing was attempted, beyond the flag being false.
    EXPECT_EQ(server_->Requests().size(), 0u);
}

TEST_F(ApkUpControllerTest, ACheckedPackageIsReportedOnceAsSuccessAndInstalled) {
    ExpectRight();
    std::vector<std::string> tips;
    int views = 0;
    // Both hooks capture locals by reference, so they are set back to null once the download has
    // ended.
    ApkUpController::blackTip = [&](const std::string& t) { tips.push_back(t); };
    ApkUpController::showUpView = [&] { ++views; };
    ApkUpController::StartDown(url_);
    ApkUpController::StartDown(url_);  // running: the busy tip only
    ApkUpController::CheckApkDnComplete();  // running, no address: nothing
    ASSERT_TRUE(Ended());
    ApkUpController::blackTip = nullptr;
    ApkUpController::showUpView = nullptr;
    EXPECT_EQ(tips, std::vector<std::string>{ApkUpController::kBusyTip});
    // The view opens for the first start only; the refused second start gives the tip instead.
    EXPECT_EQ(views, 1);
    // Comparing the whole list also proves that the end was reported exactly once.
    EXPECT_EQ(finished, std::vector<bool>{true});
    EXPECT_EQ(ApkUpController::apk_path, Saved());
    EXPECT_EQ(engine::Sha256::OfFile(Saved()), engine::Sha256::OfText(body_));
    // A single request shows that neither repeated call opened a second download.
    EXPECT_EQ(server_->Requests().size(), 1u);
    EXPECT_EQ(PlayerPrefs::GetString("APK_PATH"), url_);
    EXPECT_FALSE(progress.empty());
}

// Each case breaks one condition and leaves the others right: no announcement at all, a wrong
// digest, size 5 instead of 200000, or an announcement for a different address. All must end in
// one false event.
TEST_F(ApkUpControllerTest, APackageThatIsNotTheAnnouncedOneIsRefused) {
    struct Case {
        const char* name;
        std::function<void()> expect;
    } cases[] = {
        {"no announcement", [] {}},
        {"wrong digest", [this] { ApkUpController::Expect(url_, static_cast<int64_t>(body_.size()), std::string(64, '0')); }},
        {"wrong size", [this] { ApkUpController::Expect(url_, 5, engine::Sha256::OfText(body_)); }},
        {"another address", [this] {
             ApkUpController::Expect(url_ + "x", static_cast<int64_t>(body_.size()), engine::Sha256::OfText(body_));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied per case, so the single false expected below belongs to this download.
        finished.clear();
        ApkUpController::Reset();
        c.expect();
        ApkUpController::StartDown(url_);
        ASSERT_TRUE(Ended());
        EXPECT_EQ(finished, std::vector<bool>{false});
        EXPECT_TRUE(ApkUpController::apk_path.empty());
        // A refused package must not stay under its final name, where it could be taken for a
        // finished one.
        EXPECT_FALSE(fs::exists(Saved()));
    }
}

TEST_F(ApkUpControllerTest, AFailedDownloadKeepsTheAddressAndTheNextStartResumes) {
    ExpectRight();
    // The fault cuts the first response short; the later success shows that the next request is
    // served in full.
    server_->SetFileFault("mahjong-5.72.apk", ContentServer::Fault::CutShort, 1);
    ApkUpController::StartDown(url_);
    ASSERT_TRUE(Ended());
    EXPECT_EQ(finished, std::vector<bool>{false});
    // The address must outlive the failure, because the resume below takes no argument and depends
    // on it.
    EXPECT_EQ(PlayerPrefs::GetString("APK_PATH"), url_);
    ApkUpController::CheckApkDnComplete();
    ASSERT_TRUE(Ended());
    EXPECT_EQ(finished, (std::vector<bool>{false, true}));
    const auto requests = server_->Requests();
    // ASSERT stops the test here if the count is wrong, so the index below stays in range.
    ASSERT_EQ(requests.size(), 2u);
    // A Range header means the part already saved is kept and only the rest is asked for.
    EXPECT_TRUE(requests[1].range.starts_with("bytes=")) << "the second request resumes";
}

// The query and fragment are cut before the last segment is taken, so "?sig=a/b" does not yield
// "b". Percent signs, spaces and backslashes are dropped without decoding: "%2e%2e%2fevil.apk"
// becomes "2e2e2fevil.apk". An empty segment or ".." falls back to "app.apk".
TEST(ApkUpControllerName, TheSavedNameIsTheAddressesSafeLastSegment) {
    const std::pair<const char*, const char*> cases[] = {
        {"https://cdn/x/mahjong.apk", "mahjong.apk"},
        {"https://cdn/x/mahjong.apk?sig=a/b", "mahjong.apk"},
        {"https://cdn/x/..", "app.apk"},
        {"https://cdn/x/", "app.apk"},
        {"https://cdn/x/%2e%2e%2fevil.apk", "2e2e2fevil.apk"},
        {"https://cdn/x/a b\\c.apk", "abc.apk"},
        {"mahjong-1.0_b.apk#frag", "mahjong-1.0_b.apk"},
    };
    for (auto [url, name] : cases) EXPECT_EQ(ApkUpController::SafeFileName(url), name) << url;
}

class UIApkDowningTest : public engine::testing::EngineTest {};

// 0.29 and 0.57 are there because, as doubles, 0.29 * 100 is slightly below 29 and 0.57 * 100
// slightly below 57; cutting off the fraction would show 28 and 56. 0.125 keeps its half as 12.5.
TEST_F(UIApkDowningTest, ShowsPercentInShortFormAndTheEndAsItWas) {
    auto* go = engine::GameObject::Create("view");
    auto* text = go->AddComponent<engine::Text>();
    auto* view = go->AddComponent<UIApkDowning>();
    view->ui_percent = engine::Ref<engine::Text>(text);
    const std::pair<const char*, const char*> cases[] = {
        {"0.25", "更新中(25%)"}, {"0.29", "更新中(29%)"}, {"0.00", "更新中(0%)"},
        {"1.00", "更新中(100%)"}, {"0.57", "更新中(57%)"}, {"0.125", "更新中(12.5%)"},
    };
    for (auto [arg, shown] : cases) {
        Notification::Trigger(ApkUpController::EventDownProcessKPA, {arg});
        EXPECT_EQ(text->text(), shown) << arg;
    }
    // Text that is not a number leaves the last shown percentage, 12.5 from the final case,
    // untouched.
    Notification::Trigger(ApkUpController::EventDownProcessKPA, {"abc"});
    EXPECT_EQ(text->text(), "更新中(12.5%)");
    Notification::Trigger(ApkUpController::EventDownFinishedKPA, {false});
    EXPECT_EQ(text->text(), "更新失败");
    Notification::Trigger(ApkUpController::EventDownFinishedKPA, {true});
    EXPECT_EQ(text->text(), "更新完成");
    // Destroyed at once rather than at the end of the frame, so the next line can check that the
    // view removed its listener.
    engine::DestroyImmediate(go);
    EXPECT_FALSE(Notification::HasEvent(ApkUpController::EventDownFinishedKPA));
}

}  // namespace
}  // namespace startup
