/*
 * Exercises the bridge between the game and its native or card-game surroundings in both
 * directions. Inbound, JSON text enters through SdkHost or SDKCallback and comes out as
 * EventCenter events, which Listen records in events. Outbound, what the SDK interfaces ask of the
 * card game passes through services::InAsHelper and is recorded in calls, while the hall variants
 * go to the functions given to HallPluginHook. Settings and user ids are static, so the fixture
 * resets them between tests. The last two tests check certification state and safe-area arithmetic
 * without a host.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "fishing/foundation/core/Certificate.h"
#include "fishing/foundation/core/Global.h"
#include "fishing/foundation/core/Me.h"
#include "fishing/foundation/core/RoleData.h"
#include "fishing/foundation/core/Utils.h"
#include "fishing/foundation/events/EventCenter.h"
#include "fishing/foundation/sdk/FishIOSInterface.h"
#include "fishing/foundation/sdk/HallPluginHook.h"
#include "fishing/foundation/sdk/MjFishAndroidInterface.h"
#include "fishing/foundation/sdk/SDKCallback.h"
#include "fishing/foundation/sdk/SdkHost.h"
#include "fishing/foundation/ui/UISafeArea.h"
#include "platform/core/Debug.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/native/NativeLayer.h"
#include "platform/native/NativeStatics.h"
#include "platform/testing/EngineTest.h"
#include "services/hooks/InAsHelper.h"

namespace fishing {
namespace {

class SdkHostTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Global::ResetSettings();
        // Stands in for the card game: it records each call in order and answers with an empty
        // Value. It captures this, so it belongs to the running test only.
        services::InAsHelper::Install([this](const std::string& method, const engine::Args& args) {
            calls.push_back({method, args});
            return engine::Value();
        });
    }
    // The host is cleared first, while the engine is still up. The user ids are zeroed because
    // ShowElva sends them on: the hall test expects an empty id before it sets one, and a leftover
    // value would break it.
    void TearDown() override {
        SdkHost::Clear();
        EventCenter::inst().Reset();
        Global::ResetSettings();
        Me::userId = 0;
        RoleData::userId = 0;
        EngineTest::TearDown();
    }
    // The name is captured by value because the listener outlives this call. One handler type
    // serves all events, so the name is stored beside the arguments to tell them apart.
    void Listen(const std::string& name) {
        EventCenter::Listen(name, framework::Callback::Anonymous(
                                      [this, name](const engine::Args& a) { events.push_back({name, a}); }));
    }
    std::vector<std::pair<std::string, engine::Args>> calls, events;
};

TEST_F(SdkHostTest, KnownNativeMessagesBecomeEventsWithTheWholeObject) {
    // "RawMsg" gets a listener although no event is expected for it: an empty result then shows
    // that the host refused the message, not that nobody was listening.
    for (const char* e : {"yidun_captcha_return", "login_success_ret", "RawMsg", "fisin_charge_success"}) Listen(e);
    SdkHost* host = SdkHost::Instance();
    // A null log means that the log is not checked. The made-up command has no listener here, so
    // the warning is what proves that case. The last text nests 20000 arrays and must be turned
    // down like any other non-object, without exhausting the stack.
    struct Case {
        std::string msg;
        std::vector<std::string> raised;
        const char* log;
    } cases[] = {
        {R"({"cmd": "yidun_captcha_return", "yidunCaptchaId": "a", "yidunValidate": "b"})", {"yidun_captcha_return"}, nullptr},
        {R"({"cmd": "login_success_ret", "userId": 1})", {"login_success_ret"}, nullptr},
        {R"({"cmd": "RawMsg"})", {}, "unknown cmd \"RawMsg\""},
        {R"({"cmd": "made_up_by_a_third_party"})", {}, "unknown cmd"},
        {R"({"cmd": 5})", {}, "has no \"cmd\""},
        {R"({"nocmd": 1})", {}, "has no \"cmd\""},
        {"<html>", {}, "not a JSON object"},
        {"[1, 2]", {}, "not a JSON object"},
        {std::string(20000, '[') + std::string(20000, ']'), {}, "not a JSON object"},
    };
    for (const auto& c : cases) {
        events.clear();
        engine::Debug::Capture capture;
        host->OnJavaMessage(c.msg);
        std::vector<std::string> names;
        for (const auto& e : events) names.push_back(e.first);
        // The message is cut to 60 characters so that a failure of the 40000-character case stays
        // readable.
        EXPECT_EQ(names, c.raised) << c.msg.substr(0, 60);
        if (c.log) {
            EXPECT_TRUE(capture.Contains(c.log)) << c.msg.substr(0, 60);
        }
    }
    events.clear();
    host->OnOCMessage(R"({"cmd": "yidun_captcha_return", "yidunCaptchaId": "a", "yidunValidate": "b"})");
    ASSERT_EQ(events.size(), 1u);
    // Argument 0 carries the whole parsed object, so a listener can read the fields beside "cmd".
    EXPECT_EQ(events[0].second.at(0).AsJson().at("yidunValidate"), "b");
    // The second receiver routes the same way.
    auto* go = engine::GameObject::Create("SDKCallback");
    go->AddComponent<SDKCallback>()->OnJavaMessage(R"({"cmd": "fisin_charge_success"})");
    EXPECT_EQ(events.back().first, "fisin_charge_success");
}

TEST_F(SdkHostTest, TheNativeLayerReachesTheHostByName) {
    Listen("yidun_captcha_failed");
    // Creates the host object, which must exist before a message can be addressed to it by name.
    SdkHost::Instance();
    ASSERT_TRUE(engine::NativeLayer::SendToObject("SdkHost", R"({"cmd": "yidun_captcha_failed"})"));
    // Delivery is not checked until frames have run; the event is expected within two.
    Frames(2);
    EXPECT_EQ(events.size(), 1u);
    // A static call names its class and method; an unknown one answers nothing, with a warning.
    engine::Debug::Capture capture;
    // A known method may answer with an empty string, which is different from the nullopt of an
    // unknown class or method.
    EXPECT_EQ(engine::NativeStatics::Call("com.shared.zqsdk.NativeInterface", "GetAssetVer"), std::optional<std::string>(""));
    // 64 GiB expressed in MiB: 2^36 / 2^20 = 65536, returned as text.
    EXPECT_EQ(engine::NativeStatics::Call("com.corvela.main.FrameworkHelper", "GetFreeDiskSpace"),
              std::optional<std::string>(std::to_string((64LL << 30) / (1024 * 1024))));
    EXPECT_EQ(engine::NativeStatics::Call("com.corvela.main.FrameworkHelper", "Nope"), std::nullopt);
    EXPECT_EQ(engine::NativeStatics::Call("no.such.Class", "GetAssetVer"), std::nullopt);
    EXPECT_TRUE(capture.Contains("no static method Nope on com.corvela.main.FrameworkHelper"));
    // A handler registered at run time supplies the answer for its class and method from then on.
    engine::NativeStatics::Register("com.shared.zqsdk.NativeInterface", "GetAssetPath",
                                    [](const std::vector<std::string>&) { return std::string("http://override/"); });
    EXPECT_EQ(engine::NativeStatics::Call("com.shared.zqsdk.NativeInterface", "GetAssetPath"),
              std::optional<std::string>("http://override/"));
}

TEST_F(SdkHostTest, PauseAfterTheFirstNotification) {
    Listen("APPLICATION_PAUSE");
    SdkHost::Instance();
    // Swallowed whatever its value, so the listener sees only the two calls that follow, as 1 for
    // pause and 0 for resume.
    engine::Engine::Pause(true);
    EXPECT_TRUE(events.empty()) << "the first notification is swallowed";
    engine::Engine::Pause(true);
    engine::Engine::Pause(false);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].second.at(0).AsInt(), 1);
    EXPECT_EQ(events[1].second.at(0).AsInt(), 0);
    Listen("evt_oniostipcallback_ok");
    SdkHost::Instance()->OnIOSTipCallBack("ok");
    // The text passed in, "ok", ends up as the tail of the event name.
    EXPECT_EQ(events.back().first, "evt_oniostipcallback_ok");
}

TEST_F(SdkHostTest, OneHostUntilClear) {
    // Set before the host exists, so that creating the host and its interface can be shown to
    // leave it alone.
    Global::setClientId("before");
    SdkHost* a = SdkHost::Instance();
    SDKInterface* first = a->sdkInterface();
    EXPECT_EQ(SdkHost::Instance(), a);
    EXPECT_EQ(a->sdkInterface(), first);
    EXPECT_NE(dynamic_cast<FishAndroidInterface*>(first), nullptr);
    EXPECT_EQ(Global::clientId(), "before") << "InitSdk keeps the client id it reads";
    EXPECT_EQ(first->deviceInfo().uuid, Utils::GetDeviceUUID());
    // The mac field is filled with the device UUID, not with a hardware address.
    EXPECT_EQ(first->deviceInfo().mac, first->deviceInfo().uuid);
    SdkHost::Clear();
    SdkHost::Clear();  // nothing live: only forgets
    Frames(1);  // the old object goes at the end of the frame
    // The new pointer is not compared with a, since a freed address may be used again; finding b's
    // object under the name is the reliable check.
    SdkHost* b = SdkHost::Instance();
    ASSERT_NE(b->sdkInterface(), nullptr);
    EXPECT_EQ(engine::GameObject::Find("SdkHost"), b->gameObject());
    // A plug-in exit request of the globals reaches the interface.
    Global::pluginExit = true;
    // Setting the flag does nothing by itself; Update picks it up and passes the exit on with
    // "plugin" as its argument.
    Global::inst()->Update();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back().first, "DDZExitBuyu");
    EXPECT_EQ(calls.back().second.at(0).AsString(), "plugin");
}

TEST_F(SdkHostTest, VariantsForwardPaymentLoginAndExitToTheCardGame) {
    // Comes back as text in slot 4 of the payment call.
    Global::sdkGameID = 10010;
    FishAndroidInterface android;
    FishIOSInterface ios;
    // The arguments are reordered on the way: the "6" given fourth moves to slot 1 and the "2"
    // given second moves to slot 3. The result is d1, 6, gems, 2, 10010, o1, a platform slot,
    // info, 3, 900000000001.
    android.payDiamond("d1", "2", "gems", "6", "info", "o1", 3, 900000000001LL);
    ios.payDiamond("d1", "2", "gems", "6", "info", "o1", 3, 900000000001LL);
    android.loginByType("weixin");
    android.ExitGame("any");
    ios.sdkExit("x");
    ASSERT_EQ(calls.size(), 5u);
    EXPECT_EQ(calls[0].first, "DDZFishPay");
    ASSERT_EQ(calls[0].second.size(), 10u);
    // Slot 6 is the platform mark: empty for the Android variant and "ios" for the iOS one, which
    // calls[1] checks below.
    const std::vector<std::string> texts = {"d1", "6", "gems", "2", "10010", "o1", "", "info"};
    for (size_t i = 0; i < texts.size(); ++i) EXPECT_EQ(calls[0].second[i].AsString(), texts[i]) << i;
    EXPECT_EQ(calls[0].second[8].AsInt(), 3);
    // The value does not fit in 32 bits, so a narrowing anywhere along the way would fail here.
    EXPECT_EQ(calls[0].second[9].AsInt(), 900000000001LL);
    EXPECT_EQ(calls[1].second[6].AsString(), "ios");
    EXPECT_EQ(calls[2].first, "DDZLoginByBuyu");
    EXPECT_EQ(calls[2].second[0].AsString(), "weixin");
    EXPECT_EQ(calls[3].first, "DDZExitBuyu");
    EXPECT_EQ(calls[4].first, "DDZExitBuyu");
    EXPECT_EQ(android.GetScreenNotchSize(), 55);
    EXPECT_EQ(android.CheckIPhone15(), 0);
    EXPECT_EQ(ios.CheckIPhone15(), 1);
    // The base's customer service goes through the card game with the fishing user id.
    Me::userId = 77;
    SDKInterface base;
    base.ShowElva("flag", 4);
    EXPECT_EQ(calls.back().first, "AIhelpFuncEx");
    // Only the user id and the number vary: 77 and 4 arrive, while "flag" is not forwarded.
    EXPECT_EQ(engine::JoinArgs(calls.back().second), "fish,77,name,4");
}

TEST_F(SdkHostTest, HallVariantsGoThroughThePluginManager) {
    std::vector<std::string> got;
    // The functions are given by position: buy, init, exit, then customer service. Each writes one
    // line into got, so a single comparison covers routing, argument order and call order.
    HallPluginHook::Install({
        [&](const std::string& price, const std::string& count, const std::string& id, const std::string& name,
            const std::string& order, const std::string& info) {
            got.push_back("buy " + price + "," + count + "," + id + "," + name + "," + order + "," + info);
        },
        [&] { got.push_back("initFish"); },
        [&](const std::string& name) { got.push_back("exit " + name); },
        [&](const std::string& uid, const std::string& user, const std::string& vip) {
            got.push_back("ai " + uid + "," + user + "," + vip);
        },
    });
    MjFishAndroidInterface hall;
    MjFishIOSInterface hallIos;
    // The two purchase methods take their arguments in different orders but reach the same buy
    // function as price, count, id, name, order, info. Here "6" is the price and "2" the count,
    // giving "buy 6,2,d1,gems,o1,info"; in the next call the name comes second and the price
    // fourth.
    hall.payDiamond("d1", "2", "gems", "6", "info", "o1", 0, 0);
    hall.buyCoinDirect("c1", "coins", "3", "9", "i2", "o2", 0, 0);
    // The login type is dropped: the hall only gets its parameterless init call.
    hall.loginByType("zqGuest");
    // The text passed to either exit method is ignored; both variants leave under the fixed name
    // "Fish".
    hall.ExitGame("whatever");
    hallIos.sdkExit("x");
    // RoleData::userId is still 0 here and is sent as an empty string, not as "0"; after it is set
    // to 5 the id appears.
    hall.ShowElva("f", 2);
    RoleData::userId = 5;
    hall.ShowElva("f", 3);
    EXPECT_EQ(got, (std::vector<std::string>{"buy 6,2,d1,gems,o1,info", "buy 9,3,c1,coins,o2,i2", "initFish",
                                              "exit Fish", "exit Fish", "ai ,userName,2", "ai 5,userName,3"}));
    EXPECT_TRUE(calls.empty()) << "nothing through the card game";
    EXPECT_EQ(hall.deviceInfo().uuid, hallIos.deviceInfo().uuid);
    EXPECT_EQ(hall.deviceInfo().mac, hall.deviceInfo().uuid);
}

TEST_F(SdkHostTest, CertificationAccessorsReportTheStoredState) {
    // A shared object that the fixture does not reset, so each expectation below follows a setter
    // call made in this test.
    Certificate& c = Certificate::inst();
    // The three answers are independent: code 0 is verified and adult yet not complete, 30004 and
    // 30005 are verified minors, 30006 is all three, and an unlisted code such as 12345 is none of
    // them.
    struct Case {
        int code;
        bool verified, adult, complete;
    } cases[] = {
        {0, true, true, false}, {30004, true, false, false}, {30005, true, false, false},
        {30006, true, true, true}, {12345, false, false, false},
    };
    for (const auto& k : cases) {
        c.SetCertificationInfo(k.code, "ignored");
        EXPECT_EQ(c.login_limited_code, k.code);
        EXPECT_EQ(c.isCertification(), k.verified) << k.code;
        EXPECT_EQ(c.isAudit(), k.adult) << k.code;
        EXPECT_EQ(c.certificationComplete(), k.complete) << k.code;
        // Global::verified() must agree with the certificate for every code.
        EXPECT_EQ(Global::verified(), k.verified) << k.code;
    }
    c.SetGameData(1, 1, 1, 1, 1, 1);
    EXPECT_FALSE(c.isNeedBindNumber);
    EXPECT_FALSE(Certificate::login_auth_tip);
    // Compared with the call before, the first argument goes from 1 to 9999 and the fourth and
    // sixth from 1 to 0; that is enough to turn both the bind request and the login tip on.
    c.SetGameData(9999, 1, 1, 0, 1, 0);
    EXPECT_TRUE(c.isNeedBindNumber);
    EXPECT_TRUE(Certificate::login_auth_tip);
    EXPECT_FALSE(Certificate::recharge_auth_tip);
    EXPECT_TRUE(Certificate::game_adult);
    c.SetCertificationData(true, false, 4, 2);
    EXPECT_TRUE(c.disableGuestAccount);
    // The loop ended on 12345, for which this was false, so the state can become complete without
    // another SetCertificationInfo call.
    EXPECT_TRUE(c.certificationComplete());
}

TEST_F(SdkHostTest, SafeAreaOffsets) {
    // The first area leaves 132 on the left and also on the right (2436 - 132 - 2172), yet the
    // offsets are 61 and -63; with y, 63 + 1062 reaches the full 1125 and still gives -1. The two
    // sides are therefore not mirror images. The zero-sized screen must give zeros and not the
    // result of a division by zero.
    struct Case {
        float w, h;
        engine::Rect area;
        engine::Vector2 min, max;
    } cases[] = {
        {2436, 1125, {132, 63, 2172, 1062}, {61, 35}, {-63, -1}},
        {1920, 1080, {0, 0, 1920, 1080}, {0, 0}, {0, 0}},
        {0, 0, {0, 0, 0, 0}, {0, 0}, {0, 0}},
    };
    for (const auto& c : cases) {
        auto o = UISafeArea::Compute(c.w, c.h, c.area);
        EXPECT_EQ(o.panelMin, c.min) << c.w;
        EXPECT_EQ(o.panelMax, c.max) << c.w;
        // The background offsets cancel the panel's: a panel at {61, 35} and {-63, -1} needs {-61,
        // -35} and {63, 1}.
        EXPECT_EQ(o.backgroundMin, (engine::Vector2{0 - c.min.x, 0 - c.min.y})) << c.w;
        EXPECT_EQ(o.backgroundMax, (engine::Vector2{0 - c.max.x, 0 - c.max.y})) << c.w;
    }
    auto r = UISafeArea::GetIPhoneXSafeRect(2000, 1000);
    // The factor is 2172 / 2436, the width ratio of the first case above, so a width of 2000 gives
    // about 1783.25. The portrait size below keeps its full width of 1000.
    EXPECT_FLOAT_EQ(r.width, 0.89162564f * 2000);
    EXPECT_FLOAT_EQ(UISafeArea::GetIPhoneXSafeRect(1000, 2000).width, 1000);
}

}  // namespace
}  // namespace fishing
