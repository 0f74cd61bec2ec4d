/*
 * Runs the start-up window inside a test engine and checks what a player would see. Messages are
 * sent through ResourceEventDispatcher, the window picks them up as a listener, and the tests read
 * its texts, slider, message boxes and load counter. The texts come from a BootLang.txt that the
 * fixture writes before it calls Initialize. Language, text table and reload flag are static and
 * are put back after each test.
 */
#include "startup/boot/ResourceWindow.h"

#include <fstream>

#include "fishing/foundation/core/Global.h"
#include "platform/core/Application.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/testing/EngineTest.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "startup/boot/ResourceWindowHelper.h"
#include "startup/launcher/GameReload.h"
#include "startup/update/ResourceEventMessages.h"

namespace startup {
namespace {

using D = ResourceEventDispatcher;

class ResourceWindowTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ResourceWindowHelper::clear();
        // The folder and the table must exist before Initialize, which loads the texts from there.
        std::filesystem::create_directories(engine::Application::streamingAssetsPath());
        std::ofstream(std::filesystem::path(engine::Application::streamingAssetsPath()) / "BootLang.txt")
            << "key\tcn\ttw\ten\nh2\n"
               "DownloadWebFiles\tD\tD\tDownloading\n"
               "DownloadProgress\tP\tP\tDownloading {0} MB\n"
               "StartGame\tS\tS\tStarting\n"
               "ResourceInitFailed\tF\tF\tInit failed\n";
        fishing::Global::lang = "EN";
        window = engine::GameObject::Create("window")->AddComponent<ResourceWindow>();
        window->Initialize();
    }
    void TearDown() override {
        fishing::Global::lang = "CN";
        ResourceWindowHelper::clear();
        GameReload::_reloading = false;
        EngineTest::TearDown();
    }
    ResourceWindow* window = nullptr;
};

TEST_F(ResourceWindowTest, MessagesReachThePanel) {
    EXPECT_EQ(ResourceWindow::Instance, window);
    ASSERT_NE(window->tips(), nullptr);
    ASSERT_NE(window->progress(), nullptr);
    EXPECT_FALSE(window->sliderRoot()->activeSelf());
    D::SendStepsChangeMsg(EResourceStates::DownloadWebFiles);
    EXPECT_EQ(window->tips()->text(), "Downloading");
    EXPECT_TRUE(window->sliderRoot()->activeSelf());
    // The line shows the total rounded up to whole MiB, so 1048577 bytes read as 2 MB. The slider
    // stands at 524288 / 1048577, just under 0.5, hence the tolerance.
    D::SendDownloadProgressMsg(2, 1, 1048577, 524288);
    EXPECT_EQ(window->tips()->text(), "Downloading 2 MB");
    EXPECT_EQ(window->progress()->text(), "524288/1048577");
    EXPECT_NEAR(window->sliderValue(), 0.5f, 1e-3);
    D::SendClearCacheProgressMsg(40);
    EXPECT_EQ(window->tips()->text(), "Starting (40%)");
    D::SendStepsChangeMsg(EResourceStates::ResourceInit);  // no such key: empty line
    EXPECT_EQ(window->tips()->text(), "");
    // A state number outside the enum is refused with an exception and not shown as an empty line.
    EXPECT_THROW(D::SendStepsChangeMsg(static_cast<EResourceStates>(99)), std::logic_error);
}

TEST_F(ResourceWindowTest, FailureBoxesStackAndCloseOnTheirButton) {
    D::SendResourceInitFailedMsg();
    D::SendResourceInitFailedMsg();
    std::vector<engine::GameObject*> boxes;
    for (size_t i = 0; i < window->transform()->childCount(); ++i) {
        auto* go = window->transform()->GetChild(i)->gameObject();
        if (go->name() == "bootMessageBox") boxes.push_back(go);
    }
    ASSERT_EQ(boxes.size(), 2u);
    auto* info = boxes[0]->transform()->Find("Frame/Info")->gameObject()->GetComponent<engine::Text>();
    EXPECT_EQ(info->text(), "Init failed");
    auto* button = boxes[0]->transform()->Find("Frame/Button")->gameObject();
    EXPECT_TRUE(button->activeSelf());
    // Two failures gave two boxes. Pressing the button of the first must close that one alone, and
    // one frame is run before counting so that a deferred removal has taken place.
    button->GetComponent<engine::Button>()->onClick.Invoke();
    Frames(1);
    size_t left = 0;
    for (size_t i = 0; i < window->transform()->childCount(); ++i)
        left += window->transform()->GetChild(i)->gameObject()->name() == "bootMessageBox";
    EXPECT_EQ(left, 1u);
}

TEST_F(ResourceWindowTest, AfterAReloadTheFirstTextsStayAndListenersGoWithTheWindow) {
    std::ofstream(std::filesystem::path(engine::Application::streamingAssetsPath()) / "BootLang.txt")
        << "key\nh2\nStartGame\tS2\tS2\tChanged\n";
    // With the reload flag set, a second Initialize keeps the table already in memory: the file
    // now says "Changed", the lookup still gives "Starting".
    GameReload::_reloading = true;
    window->Initialize();
    EXPECT_EQ(ResourceWindowHelper::GetLang("StartGame"), "Starting");
    engine::Destroy(window->gameObject());
    Frames(1);
    // The count covers the whole bus, so a single subscription left behind by the window would
    // show here.
    EXPECT_EQ(engine::MessageBus::ListenerCount(), 0u);
    D::SendResourceInitFailedMsg();  // nobody listens any more
}

TEST_F(ResourceWindowTest, AnUpdatePanelThatDoesNotLoadIsRetriedWithPausesAndALimit) {
    D::SendFoundNewAppMsg(true, "https://store.example/app", "2.0");
    Frames(30);
    EXPECT_EQ(window->panelLoads(), 1);  // not again at once
    // Two seconds of frames for each permitted try, at 60 frames a second: enough for the pauses
    // between tries, and for a further load to show up if the limit did not hold.
    Frames(60 * ResourceWindow::kPanelTries * 2);
    EXPECT_EQ(window->panelLoads(), ResourceWindow::kPanelTries);
    // Even with no panel, the address from the message is kept.
    EXPECT_EQ(window->updatePanel(), nullptr);
    EXPECT_EQ(window->installURL(), "https://store.example/app");
}

}  // namespace
}  // namespace startup
