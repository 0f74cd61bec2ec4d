/*
 * Drives the loading window through the notifications of the update process and through its own
 * buttons, then reads back the text, the bar and the boxes. The window is a singleton that the
 * fixture initialises for the tests built on it. Its listeners act at once, so a test triggers an
 * event and checks the widgets without running a frame. The failure and new-app boxes work
 * together with MJUpManager, so those tests create one first.
 */
#include "startup/loading/MJLoadingWindow.h"

#include "framework/events/Notification.h"
#include "platform/core/GameObject.h"
#include "platform/testing/EngineTest.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "startup/update/MJUpManager.h"

namespace startup {
namespace {

using framework::Notification;

class MJLoadingWindowTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        window = MJLoadingWindow::Instance();
        window->Initialize();
    }
    std::string Line() const { return window->mProdes1()->text(); }
    MJLoadingWindow* window = nullptr;
};

TEST_F(MJLoadingWindowTest, StartsWithAnEmptyLineAndAHiddenBarUnderTheCamera) {
    EXPECT_EQ(Line(), "");
    EXPECT_FALSE(window->mProRootNode()->activeSelf());
    EXPECT_EQ(engine::GameObject::Find("UIRoot/UICamera1/LoadingUI"), window->root());
}

TEST_F(MJLoadingWindowTest, StateLinesAndTheBarAtTheDownload) {
    const std::pair<int, const char*> lines[] = {
        {0, "正在同步服务器..."},     {1, "初始化资源系统..."},  {2, "正在同步游戏清单..."}, {3, "正在检测新版本..."},
        {4, "准备同步游戏内容..."}, {5, "正在同步游戏内容..."}, {6, "好运在路上！"},
    };
    for (const auto& [state, text] : lines) {
        Notification::Trigger(MJFsmEvents::StatesChange, {state});
        EXPECT_EQ(Line(), text) << state;
        // The bar stays hidden through states 0 to 4 and is shown from 5, where the download
        // begins.
        EXPECT_EQ(window->mProRootNode()->activeSelf(), state >= 5) << state;
    }
    // States outside 0 to 6 leave the line alone, so the text of state 6, the last valid one sent,
    // remains.
    for (int state : {7, 8, -1}) {
        Notification::Trigger(MJFsmEvents::StatesChange, {state});
        EXPECT_EQ(Line(), "好运在路上！") << state;
    }
}

TEST_F(MJLoadingWindowTest, ProgressSizesTheBarAndRoundsTheSizeUp) {
    // The expected widths are fractions of this measured width. It has to be above zero, or they
    // would all be zero and prove nothing about progress.
    const float frame = static_cast<engine::RectTransform*>(window->mProRootNode()->transform())->rect().width;
    ASSERT_GT(frame, 0);
    // The width is the frame times current / total, and the size is the total in units of 1048576
    // bytes, rounded up. So 10 bytes read as 1MB, and 1048577 bytes, one over a full unit, read as
    // 2MB. A total of 0 must give width 0 and 0MB and not a division by zero.
    struct Case {
        int64_t current, total;
        float width;
        const char* line;
    } cases[] = {
        {1, 1, frame, "正在为您下载资源包 (共1MB)"},
        {0, 1048576, 0, "正在为您下载资源包 (共1MB)"},
        {1048576, 1048577, frame * (1048576.0f / 1048577.0f), "正在为您下载资源包 (共2MB)"},
        {1048577, 1048577, frame, "正在为您下载资源包 (共2MB)"},
        {5, 10, frame / 2, "正在为您下载资源包 (共1MB)"},
        {0, 0, 0, "正在为您下载资源包 (共0MB)"},
    };
    for (const auto& c : cases) {
        Notification::Trigger(MJFsmEvents::DownloadProgress, {c.current, c.total});
        EXPECT_FLOAT_EQ(window->mProNode()->sizeDelta().x, c.width) << c.current << "/" << c.total;
        EXPECT_EQ(window->mProNode()->sizeDelta().y, 4.0f);
        EXPECT_EQ(Line(), c.line);
    }
}

TEST_F(MJLoadingWindowTest, FailuresShowAConfirmOnlyBoxThatRetries) {
    auto* up = MJUpManager::Create({});
    struct Case {
        const char* event;
        const char* text;
        const char* retry;  // the node the confirm enters
    } cases[] = {
        {MJFsmEvents::LowStorageSpace, "存储空间不足 ! 您的本地存储空间不足，为保证您的游戏体验，请清理后再进行游戏。",
         "MJFsmCreateDownloader"},
        {MJFsmEvents::WebFileDownloadFailed, "网络异常 ! 游戏内容下载失败，请检查网络后重试。", "MJFsmCreateDownloader"},
        // No package yet: the manifest retry initialises it first.
        {MJFsmEvents::ManifestUpdateFailed, "网络异常 ! 请求游戏资源清单失败，请检查网络后重试。", "MJFsmResourceInit"},
    };
    for (const auto& c : cases) {
        Notification::Trigger(c.event);
        EXPECT_TRUE(window->mPopWindow()->activeSelf()) << c.event;
        EXPECT_EQ(window->mPopText()->text(), c.text);
        // Button 1 cancels and button 2 confirms. A failure offers no cancel, so button 1 is
        // hidden.
        EXPECT_FALSE(window->mPopWindowBtn1()->gameObject()->activeSelf());
        EXPECT_TRUE(window->mPopWindowBtn2()->gameObject()->activeSelf());
        window->mPopWindowBtn2()->onClick.Invoke();
        // The click enters the node directly, with no frame in between.
        EXPECT_EQ(up->CurrentNode(), c.retry);
    }
}

TEST_F(MJLoadingWindowTest, BoxButtonsHideTheBoxAndCallOnce) {
    int ok = 0, cancel = 0;
    window->OnShowMessageBox("x", [&] { ++ok; }, [&] { ++cancel; });
    EXPECT_TRUE(window->mPopWindowBtn1()->gameObject()->activeSelf());
    window->OnShowMessageBox("y", [&] { ++ok; }, [&] { ++cancel; });  // listeners replaced, not added
    window->mPopWindowBtn2()->onClick.Invoke();
    EXPECT_FALSE(window->mPopWindow()->activeSelf());
    // Invoked although the box is already hidden, to show that the cancel listener was replaced as
    // well. Had the two calls added up, both counters would be 2.
    window->mPopWindowBtn1()->onClick.Invoke();
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(cancel, 1);
}

TEST_F(MJLoadingWindowTest, NewAppBoxHidesSkipOnlyWhenForced) {
    auto* up = MJUpManager::Create({});
    std::vector<std::string> opened;
    // The opener captures a local vector, so it is cleared again before the test returns.
    MJLoadingWindow::openURL = [&](const std::string& u) { opened.push_back(u); };
    for (bool forced : {true, false}) {
        // True means that the update is forced: button 1, which skips it, is hidden. False shows
        // it.
        up->IsSkep = forced;
        Notification::Trigger(MJFsmEvents::FoundNewApp, {"https://store.example/app", ""});
        EXPECT_TRUE(window->uPPopWindow()->activeSelf());
        EXPECT_EQ(window->mUpPopWindowBtn1()->gameObject()->activeSelf(), !forced);
        EXPECT_EQ(window->installURL(), "https://store.example/app");
        window->mUpPopWindowBtn2()->onClick.Invoke();
        EXPECT_TRUE(window->uPPopWindow()->activeSelf()) << "install leaves the box open";
    }
    // One opening for each of the two passes, forced and optional.
    EXPECT_EQ(opened.size(), 2u);
    MJLoadingWindow::openURL = nullptr;
}

TEST_F(MJLoadingWindowTest, ASecondInitializeReplacesTheWindowAndListensOnce) {
    // This reference turns false once its object is destroyed, which a raw pointer could not show.
    engine::Ref<engine::GameObject> first(window->root());
    window->Initialize();
    EXPECT_FALSE(first);
    EXPECT_NE(window->root(), nullptr);
    // The second Initialize must drop the first subscription; with two listeners one event would
    // be handled twice.
    EXPECT_EQ(Notification::ListenerCount(MJFsmEvents::StatesChange), 1u);
    EXPECT_EQ(Line(), "");
    Notification::Trigger(MJFsmEvents::StatesChange, {2});
    EXPECT_EQ(Line(), "正在同步游戏清单...");
}

TEST(MJLoadingWindowSize, WholeMiBRoundedUp) {
    // Zero and negative sizes give 0, and 1 to 1048576 bytes give 1. An exact multiple is not
    // pushed up: 3145728 bytes stay 3.
    const std::pair<int64_t, int64_t> cases[] = {{1, 1}, {1048576, 1}, {1048577, 2}, {0, 0}, {-5, 0}, {3145728, 3}};
    for (auto [bytes, mib] : cases) EXPECT_EQ(MJLoadingWindow::SizeMiB(bytes), mib) << bytes;
}

}  // namespace
}  // namespace startup
