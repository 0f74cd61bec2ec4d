// The native layer's hosts: scripted answers and their timing, the desktop host's defaults and
// settings, bad scripts, the bounds on messages back, and the phone's life cycle.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/core/Debug.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/MonoBehaviour.h"
#include "platform/native/DesktopHost.h"
#include "platform/native/NativeLayer.h"
#include "platform/native/NativeReceiver.h"
#include "platform/native/ScriptedHost.h"
#include "platform/testing/EngineTest.h"

namespace {

using namespace engine;

// Records what reaches the receiver object and the life-cycle calls.
class Probe : public MonoBehaviour, public NativeReceiver {
    ENGINE_COMPONENT(Probe, "Probe")
public:
    // Messages and life-cycle calls share one list, so a test can check their order relative to
    // each other.
    std::vector<std::string> got;
    void OnNativeCallback(const std::string& val) override { got.push_back(val); }
    void OnApplicationPause(bool p) override { got.push_back(p ? "pause" : "resume"); }
    void OnApplicationFocus(bool f) override { got.push_back(f ? "focus" : "blur"); }
};

class NativeHostTest : public engine::testing::EngineTest {
protected:
    // Answers are delivered to the object with this name, so a test that leaves this out has
    // nobody listening.
    Probe* MakeReceiver() { return GameObject::Create(NativeLayer::kReceiverName)->AddComponent<Probe>(); }
};

TEST_F(NativeHostTest, ScriptedAnswersArriveAfterTheirDelaysQueuedOnesFirst) {
    auto host = std::make_unique<ScriptedHost>();
    // SetHost takes the ownership, so a plain pointer is kept for scripting the host afterwards.
    // It is good only while this host stays installed.
    ScriptedHost* h = host.get();
    NativeLayer::SetHost(std::move(host));
    Probe* p = MakeReceiver();
    // A rule has the fields a command must match and then its answers, each with a reply, a delay
    // in seconds and a raw text. This one needs loginType to be weixin and answers after 1 s.
    h->On("loginByType", {{{"loginType", "weixin"}}, {{{{"cmd", "login_success_ret"}}, 1.0, {}}}});
    // With no fields to match it takes any loginByType, yet the weixin command still gets the rule
    // above.
    h->On("loginByType", {{}, {{{{"cmd", "login_failed_ret"}}, 0, {}}}});
    // A queued answer is used once and goes before the rules, which is why the first of two equal
    // commands gets it. Its raw text is sent as it stands, JSON or not.
    h->Queue("loginByType", {{{}, 0, "not json"}});

    NativeLayer::CallNative(R"({"cmd":"loginByType","loginType":"weixin"})");  // the queued answer
    NativeLayer::CallNative(R"({"cmd":"loginByType","loginType":"weixin"})");  // the matching rule, 1 s later
    NativeLayer::CallNative(R"({"cmd":"loginByType","loginType":"apple"})");   // the catch-all rule
    NativeLayer::CallNative(R"({"cmd":"nobody"})");                            // no answer
    NativeLayer::CallNative("not a command");
    EXPECT_TRUE(p->got.empty());  // never within the call
    // One step delivers the two answers without delay, in the order of their commands.
    Engine::Tick(0.1f);
    EXPECT_EQ(p->got, (std::vector<std::string>{"not json", R"({"cmd":"login_failed_ret"})"}));
    // The clock has now moved 1.1 s in all, past the delay of the remaining answer.
    Engine::Advance(1.0, 0.1f);
    EXPECT_EQ(p->got.back(), R"({"cmd":"login_success_ret"})");
    // Commands without an answer are recorded too, and text that cannot be read as a command
    // appears with an empty name.
    EXPECT_EQ(h->commandNames(),
              (std::vector<std::string>{"loginByType", "loginByType", "loginByType", "nobody", ""}));
}

TEST_F(NativeHostTest, ScriptsThatAreNotScriptsAreRefusedWithTheirReasonAndChangeNothing) {
    // Each text breaks a single rule, and the reason is a part of the message that must name it.
    const std::pair<const char*, const char*> cases[] = {
        {"[]", "not a JSON object"},
        {R"({"device": 3})", "\"device\" is not an object"},
        {R"({"device": {"wifi": "yes"}})", "\"wifi\" is not true or false"},
        {R"({"answers": {"pay": {}}})", "are not a list"},
        {R"({"answers": {"pay": [{"reply": 3}]}})", "\"reply\" is not an object"},
        {R"({"answers": {"pay": [{"reply": {}, "delay": -1}]}})", "\"delay\""},
        {R"({"answers": {"pay": [{"more": [{}]}]}})", "neither"},
        {R"({"location": {"delay": 99999}})", "0 to 3600"},
        {R"({"leaving": [1]})", "not a text"},
    };
    for (const auto& [text, reason] : cases) {
        SCOPED_TRACE(text);
        ScriptedHost h;
        std::string error;
        EXPECT_FALSE(h.LoadJsonText(text, error));
        EXPECT_NE(error.find(reason), std::string::npos) << error;
        // The model still has its default, so a refused script has not been applied in part.
        EXPECT_EQ(h.Device().model, DeviceFacts{}.model);
    }
    ScriptedHost h;
    std::string error;
    // One byte over the limit. The same host then accepts a good script, so a refusal does not
    // spoil it.
    EXPECT_FALSE(h.LoadJsonText(std::string(ScriptedHost::kMaxScriptBytes + 1, ' '), error));
    EXPECT_TRUE(h.LoadJsonText(R"({"device":{"model":"Pixel","freeStorageBytes":12},"clipboard":"c","leaving":["share"]})", error)) << error;
    EXPECT_EQ(h.Device().model, "Pixel");
    EXPECT_EQ(h.Device().freeStorageBytes, 12);
    EXPECT_EQ(h.Clipboard(), "c");
}

TEST_F(NativeHostTest, TheDesktopHostLogsInWithItsAccountOrFailsWithoutOne) {
    const auto file = root() / "desktop.json";
    std::ofstream(file) << R"({"account":{"server":"127.0.0.1","port":7000,"userId":"5000000001","token":"t"},
                               "answers":{"pay":[{"reply":{"cmd":"native_pay_failed"},"delay":0.5}]},
                               "leaving":["share"]})";
    // wait is the time around which the answer is due: nothing may have come 0.2 s before it, and
    // the answer must be there 0.1 s after.
    struct Case {
        const char* what;
        bool withFile;
        const char* command;
        double wait;
        std::string want;
    };
    const Case cases[] = {
        {"no account", false, R"({"cmd":"loginByType","loginType":"weixin"})", 1.6,
         R"({"cmd":"login_failed_ret","msg":"no account is set up on this desktop"})"},
        {"the account", true, R"({"cmd":"mobileLogin","mobile":"1"})", 1.6,
         R"({"cmd":"login_success_ret","server":"127.0.0.1","port":7000,"userId":"5000000001","token":"t"})"},
        {"the file's answer before the default", true, R"({"cmd":"pay"})", 0.6, R"({"cmd":"native_pay_failed"})"},
        {"the default payment", false, R"({"cmd":"pay"})", 2.1, R"({"cmd":"native_pay_success"})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the previous case's objects and clock before a new host and receiver are made.
        Engine::Reset();
        auto host = std::make_unique<DesktopHost>();
        std::string error;
        if (c.withFile) {
            // Settings are loaded before the host is handed over, since the pointer is empty after
            // the move.
            ASSERT_TRUE(host->LoadSettings(file.string(), error)) << error;
        }
        NativeLayer::SetHost(std::move(host));
        Probe* p = MakeReceiver();
        NativeLayer::CallNative(c.command);
        // For the file's payment answer, with a delay of 0.5 s and a wait of 0.6, the clock first
        // goes to 0.4 s and finds nothing, then to 0.7 s and finds the reply.
        Engine::Advance(c.wait - 0.2, 0.1f);
        EXPECT_TRUE(p->got.empty());  // a phone takes its time
        Engine::Advance(0.3, 0.1f);
        EXPECT_EQ(p->got, std::vector<std::string>{c.want});
    }
    // What leaves the app on a phone is recorded.
    auto host = std::make_unique<DesktopHost>();
    std::string error;
    ASSERT_TRUE(host->LoadSettings(file.string(), error)) << error;
    NativeLayer::SetHost(std::move(host));
    // The file lists share under "leaving", so the whole command is noted; an opened address goes
    // into the same list.
    NativeLayer::CallNative(R"({"cmd":"share","url":"u"})");
    NativeLayer::host()->OpenURL("https://example.com/");
    EXPECT_EQ(NativeLayer::host()->left(), (std::vector<std::string>{R"({"cmd":"share","url":"u"})", "https://example.com/"}));
}

TEST_F(NativeHostTest, MessagesBackAreBoundedAndNeedTheirReceiver) {
    // Must exist before the calls below, as it is what collects their log entries.
    Debug::Capture capture;
    NativeLayer::SetHost(std::make_unique<ScriptedHost>());
    EXPECT_FALSE(NativeLayer::SendToClient(std::string(NativeLayer::kMaxMessageBytes + 1, 'x')));
    EXPECT_TRUE(capture.Contains(LogType::Error, "over the bound"));
    // The engine does not tick in this loop, so the messages pile up until the queue is exactly
    // full and the next one is turned away.
    for (size_t i = 0; i < NativeLayer::kMaxPending; ++i) ASSERT_TRUE(NativeLayer::SendToClient("m", 10));
    EXPECT_FALSE(NativeLayer::SendToClient("one too many"));
    NativeLayer::SetHost(std::make_unique<ScriptedHost>());  // a new host drops the old one's answers
    EXPECT_EQ(NativeLayer::PendingCount(), 0u);
    NativeLayer::SendToClient("nobody listens");
    // This test made no receiver, so delivery at the tick ends in a warning rather than a failure.
    Engine::Tick(0.1f);
    EXPECT_TRUE(capture.Contains(LogType::Warning, "no receiver named NativeToClient"));
}

TEST_F(NativeHostTest, TheBackgroundPausesTheEngineAndHoldsAnswersUntilTheAppIsBack) {
    NativeLayer::SetHost(std::make_unique<ScriptedHost>());
    Probe* p = MakeReceiver();
    Engine::Tick(0.1f);
    NativeLayer::EnterBackground();
    // A second call must not add another blur and pause to the list.
    NativeLayer::EnterBackground();  // once only
    NativeLayer::SendToClient("answer");
    Engine::Advance(30, 0.5f);  // longer than any heartbeat allows
    // Thirty seconds of engine time have passed, yet the message sent in the background has not
    // arrived.
    EXPECT_EQ(p->got, (std::vector<std::string>{"blur", "pause"}));
    EXPECT_TRUE(NativeLayer::inBackground());
    NativeLayer::EnterForeground();
    Engine::Tick(0.1f);
    // Coming back reverses the order, resume before focus, and the held answer arrives only after
    // both.
    EXPECT_EQ(p->got, (std::vector<std::string>{"blur", "pause", "resume", "focus", "answer"}));
}

}  // namespace
