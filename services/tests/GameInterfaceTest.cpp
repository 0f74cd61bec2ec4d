// The Lua callbacks against the sample "Data/GameData", the scripts' API called from Lua, and a
// Lua script that binds against the stand-in hall server.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "apps/devserver/HallServer.h"
#include "framework/assets/AtlasManager.h"
#include "framework/events/Notification.h"
#include "framework/logging/MJDebug.h"
#include "platform/assets/Sprite.h"
#include "platform/assets/SpriteAtlas.h"
#include "platform/core/Debug.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/MonoBehaviour.h"
#include "platform/core/Time.h"
#include "platform/lua/LuaError.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/testing/EngineTest.h"
#include "services/account/AccountData.h"
#include "services/config/Configs.h"
#include "services/config/MjConfigs.h"
#include "services/lua/CommonInterfaceToLua.h"
#include "services/lua/GameInterface.h"
#include "services/lua/LuaManager.h"
#include "services/net/HeartBeat.h"
#include "services/net/SocketConnect.h"
#include "services/assets/MJAsset.h"
#include "services/tests/SampleHallPackage.h"

namespace services {
namespace {

using framework::Callback;
using framework::Notification;
namespace fs = std::filesystem;
// No slash at the end; SetUp adds it when it hands the folder to the Lua manager.
const std::string kHallLua = std::string(CLIENT_CONTENT_DIR) + "/packages/MjPackage/Assets/Lua";

// An empty behaviour that gives InitLuaManager a component on a live game object.
class Host : public engine::MonoBehaviour {
    ENGINE_COMPONENT(Host, "GameInterfaceTestHost")
};

// Each test gets a fresh Lua state over the hall package's script folder, with the process-wide
// singletons and static settings put back afterwards.
class GameInterfaceTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Configs::resPlayMode = 0;
        auto* host = engine::GameObject::Create("loading")->AddComponent<Host>();
        LuaManager::Instance()->InitLuaManager(host, kHallLua + "/", false);
        lua = LuaManager::Instance()->lua.get();
    }
    void TearDown() override {
        // The Lua functions held by GameInterface are let go first, while their state is still
        // open. Closing the Lua manager before this would leave references into a dead state.
        GameInterface::Instance()->ClearLuaFunction();
        GameInterface::DestorySingle();
        LuaManager::Instance()->Close();
        LuaManager::DestorySingle();
        // Author codes and user ids set by one test would otherwise show up in the next.
        AccountData::DestorySingle();
        CommonInterfaceToLua::Reset();
        Configs::Reset();
        MjConfigs::Reset();
        EngineTest::TearDown();
    }
    // Runs a chunk and keeps only its first result; a chunk that returns nothing gives nil.
    engine::Value Eval(const std::string& code) {
        auto r = lua->DoString(code);
        return r.empty() ? engine::Value() : r[0];
    }
    // The calls the sample GameData recorded since the last look, then forgotten.
    std::vector<std::string> Calls() {
        std::vector<std::string> out;
        engine::LuaRef calls = engine::LuaRef::FromValue(lua->Require("Data/GameData")).Get("calls");
        // Calls the list itself as a function, which works only once kTakeCalls has given it a
        // __call metamethod. A test must run that script before its first Calls().
        for (auto& v : calls.Call()) out.push_back(v.ToString());
        return out;
    }
    // Borrowed from the Lua manager, which owns the state; not to be used once TearDown has closed
    // it.
    engine::LuaState* lua = nullptr;
};

// The sample module keeps its calls in a list; a function hands them over.
constexpr const char* kTakeCalls = R"(
    local G = require("Data/GameData")
    local list = G.calls
    setmetatable(list, { __call = function(self)
        local out = {}
        for i, v in ipairs(self) do out[i] = v; self[i] = nil end
        return table.unpack(out)
    end })
)";

TEST_F(GameInterfaceTest, EveryBusEventReachesItsGameDataFunctionInOrder) {
    lua->DoString(kTakeCalls);
    // Throws away whatever was recorded so far, so that the first case starts from an empty list.
    Calls();
    auto gi = GameInterface::Instance();
    gi->Init();
    HeartBeat::Instance();  // user_info starts it
    // The expected strings have the form name, colon, arguments joined by commas.
    // "DispatchEvent:schemeStr,p" is therefore DispatchEvent called with "schemeStr" and "p".
    struct Case {
        const char* event;
        std::vector<std::string> calls;
    } cases[] = {
        {"MSG_NET_RECONNECTED", {"EnterConnectView:", "DispatchEvent:MSG_NET_RECONNECTED"}},
        {"user_info", {"DispatchEvent:EVENT_TYPE_SOCKET_SUCCESS"}},
        {"native_share_success", {"ShareSuccess:p"}},
        {"native_antiAddiction_info", {"AntiAddictionInfo:p", "DispatchEvent:ShowAntiAddiction,AntiAddictionInfo"}},
        {"native_antiAddiction_certification", {"AntiAddictionCertification:p"}},
        {"native_pay_failed", {"ReceiveDate:p"}},
        {"native_login_failed", {"ReceiveDate:p"}},
        {"schemeStr", {"DispatchEvent:schemeStr,p"}},
        {"sdk_logout_success", {"ReceiveDate:p"}},
        {"buy_cancel_ret", {"ReceiveDate:p"}},
        {"native_smscode_failed", {"DispatchEvent:native_smscode_failed,p"}},
        {"native_bind_phone_success", {"DispatchEvent:native_bind_phone_success,p"}},
        {"native_bind_phone_fail", {"DispatchEvent:native_bind_phone_fail,p"}},
        {"native_isbind_phone_success", {"DispatchEvent:native_isbind_phone_success,p"}},
        {"native_isbind_phone_fail", {"DispatchEvent:native_isbind_phone_fail,p"}},
        {"InitAssetBundleOk", {"initABOK:"}},
    };
    for (const auto& c : cases) {
        // Every event carries the payload "p", which shows which handlers pass it on: ShareSuccess
        // receives it, while EnterConnectView is called with nothing.
        Notification::Trigger(c.event, {"p"});
        // Calls() empties the list, so each case sees its own calls alone, and comparing whole
        // vectors checks their order too.
        EXPECT_EQ(Calls(), c.calls) << c.event;
    }
    EXPECT_TRUE(HeartBeat::Instance()->IsRunning());
    EXPECT_EQ(Eval("return require('Data/GameData').connected"), true);

    // The direct calls, each with its arguments as their own Lua kinds.
    gi->ReceiveDate({"{\"cmd\":\"x\"}"});
    // The 2 is expected back as "2.0" because createTip hands over a floating-point number. The 1
    // given to DispatchEvent below stays an integer and prints as "1".
    gi->createTip("tip", 2);
    gi->SocketClose();
    gi->EnterHall();
    gi->LoginError("e");
    gi->LoginFail("f");
    gi->DispatchEvent("E");
    // The empty value at the end must arrive as a real nil argument and not shorten the argument
    // list.
    gi->DispatchEvent("M", {1, true, 2.5, "s", engine::Value()});
    gi->EnterConnectView();
    gi->ClearLuaCacheGObj();
    gi->TodoTasks("t");
    gi->ShowBlackTip("b");
    gi->JumpViewShowView();
    gi->funcShowUpView();
    EXPECT_EQ(Calls(), (std::vector<std::string>{"ReceiveDate:{\"cmd\":\"x\"}", "CreateTips:tip,2.0", "SocketClose:", "EnterHall:",
                                                 "LoginError:e", "LoginFail:f", "DispatchEvent:E",
                                                 "DispatchEvent:M,1,true,2.5,s,nil", "EnterConnectView:",
                                                 "ClearMJLuaCacheGObj:", "TodoTasks:t", "ShowBlackTip:b",
                                                 "JumpViewShowView:", "funcShowUpView:"}));
    // The user_info event started the heartbeat, and TearDown does not stop it.
    HeartBeat::Instance()->StopHeartBeat();
}

TEST_F(GameInterfaceTest, AfterClearLuaFunctionTheEventsReachNoHandler) {
    lua->DoString(kTakeCalls);
    auto gi = GameInterface::Instance();
    gi->Init();
    Calls();
    gi->ClearLuaFunction();
    // The registration itself is gone from the bus, not just the Lua function behind it.
    EXPECT_FALSE(Notification::HasEvent("user_info"));
    Notification::Trigger("user_info");
    EXPECT_TRUE(Calls().empty());
    EXPECT_THROW(gi->EnterHall(), std::runtime_error);  // no functions until the next Init
    // Clearing is not final: a second Init registers the events and fetches the functions again.
    gi->Init();
    Notification::Trigger("InitAssetBundleOk");
    EXPECT_EQ(Calls(), (std::vector<std::string>{"initABOK:"}));
}

TEST_F(GameInterfaceTest, MissingFunctionsAndScriptErrorsReachTheCallerAndEndTheDelivery) {
    // The module is changed before Init, because GameInterface has its functions from Init
    // onwards. One function is missing and the other raises an error, to cover both kinds of
    // failure.
    lua->DoString("local G = require('Data/GameData'); G.ShareSuccess = nil; G.EnterHall = function() error('hall broke') end");
    auto gi = GameInterface::Instance();
    gi->Init();
    int later = 0;
    // Only the address matters: it identifies the owner under which the listener is registered and
    // later removed.
    static int owner;
    // Registered after Init, so it stands behind GameInterface's own handler for the event. The
    // exception from that handler ends the delivery, and the counter stays at 0.
    Notification::Listen("native_share_success", Callback::Anonymous([&](const engine::Args&) { ++later; }), &owner);
    EXPECT_THROW(Notification::Trigger("native_share_success", {"x"}), std::runtime_error);
    EXPECT_EQ(later, 0);
    try {
        gi->EnterHall();
        FAIL();
    } catch (const engine::LuaError& e) {
        // The error must carry both the script's message and the Lua traceback, so that a failing
        // script can be located from the C++ side.
        EXPECT_NE(std::string(e.what()).find("hall broke"), std::string::npos);
        EXPECT_NE(std::string(e.what()).find("stack traceback"), std::string::npos);
    }
    // The listener refers to a local counter, so it has to leave the bus before this function
    // returns.
    Notification::RemoveAll(&owner);
}

TEST_F(GameInterfaceTest, BindUserParametersInTheirOrder) {
    AccountData::Instance()->_authorCode = "AC-123456789";
    MjConfigs::LoginType = "ddz";
    struct Case {
        // Text as found in Configs::UdVersion. Only a JSON object with a "version" member adds
        // c_version; an empty text, another object or invalid JSON leaves the key out without an
        // error.
        const char* udVersion;
        std::vector<std::string> keys;
        const char* version;  // empty: none
    } cases[] = {
        {"", {"authorCode", "mobile_model", "mobile_system", "channel_id"}, ""},
        {"{\"version\":\"5.71.3\"}", {"authorCode", "c_version", "mobile_model", "mobile_system", "channel_id"}, "5.71.3"},
        {"{\"other\":1}", {"authorCode", "mobile_model", "mobile_system", "channel_id"}, ""},
        {"5.71 not json", {"authorCode", "mobile_model", "mobile_system", "channel_id"}, ""},
    };
    for (const auto& c : cases) {
        Configs::UdVersion = c.udVersion;
        // The ordered variant keeps the members as they stand in the text. The plain json type
        // would sort them by name and hide a wrong order.
        auto j = nlohmann::ordered_json::parse(GameInterface::BindUserParams());
        std::vector<std::string> keys;
        for (auto& [k, v] : j.items()) keys.push_back(k);
        EXPECT_EQ(keys, c.keys) << c.udVersion;
        EXPECT_EQ(j["authorCode"], "AC-123456789");
        EXPECT_EQ(j["channel_id"], "ddz");
        // The empty string marks the cases without a version; their missing key is already checked
        // by the key list.
        if (*c.version) {
            EXPECT_EQ(j["c_version"].get<std::string>(), c.version);
        }
    }
}

TEST_F(GameInterfaceTest, BindUserGoesOnTheSocketWithItsAuthorCodeMaskedInTheLog) {
    AccountData::Instance()->_authorCode = "secret-author-code-42";
    // Console output is on only around the call, so that the log line reaches the capture.
    framework::MJDebug::IsOutputConsole = true;
    engine::Debug::Capture capture;
    auto* socket = SocketConnect::Instance();
    // Called without a connection, so the bind request stays in the send queue, where it can be
    // counted.
    GameInterface::Instance()->ConnectSuccess({});
    framework::MJDebug::IsOutputConsole = false;
    EXPECT_EQ(socket->PendingSendCount(), 1u);
    EXPECT_TRUE(capture.Contains("bind_user"));
    // The first check proves that the request was logged at all; without it, this one would also
    // pass on an empty log.
    EXPECT_FALSE(capture.Contains("secret-author-code-42"));
}

TEST_F(GameInterfaceTest, ASingleInstanceHeldByAScriptOutlivesItsSlot) {
    AccountData::Instance()->_userId = 77;
    // The script's global keeps the object alive by itself. Destroying the single instance empties
    // only the slot: the held account still answers 77, while a new one starts at 0.
    lua->DoString("acc = AccountData.Instance()");
    AccountData::DestorySingle();  // the next Instance() is a new account
    EXPECT_EQ(Eval("return acc:getUserId()"), 77);
    EXPECT_EQ(Eval("return AccountData.Instance():getUserId()"), 0);
}

TEST_F(GameInterfaceTest, TheBusFromLua) {
    // The listener counts its arguments with select("#"), so nil arguments would be kept too, and
    // joins them into one string per event.
    lua->DoString(R"(
        got = {}
        owner = {}
        function onEvent(...)
            local parts = {}
            for i = 1, select("#", ...) do parts[i] = tostring((select(i, ...))) end
            got[#got + 1] = table.concat(parts, ",")
        end
        Notification.Listen("LUA_EVT", onEvent, owner)
        Notification.Listen("LUA_EVT", onEvent, owner)  -- the same pair once
    )");
    EXPECT_EQ(Notification::ListenerCount("LUA_EVT"), 1u);
    Notification::Trigger("LUA_EVT", {1, "a", true});
    lua->DoString("Notification.Trigger('LUA_EVT', 'from', 'lua')");
    // Two events from two sides, one entry each: the C++ one with three arguments, the Lua one
    // with two. Two registrations would have doubled every entry.
    EXPECT_EQ(Eval("return table.concat(got, ';')"), "1,a,true;from,lua");
    // Removal needs the same function and the same owner. It works only if a Lua function handed
    // over a second time is recognised as the one registered before.
    lua->DoString("Notification.Remove('LUA_EVT', onEvent, owner)");
    EXPECT_FALSE(Notification::HasEvent("LUA_EVT"));
    // Removal by owner cuts across event names, so one call clears both A and B.
    lua->DoString("Notification.Listen('A', onEvent, owner); Notification.Listen('B', onEvent, owner); Notification.RemoveAll(owner)");
    EXPECT_FALSE(Notification::HasEvent("A"));
    EXPECT_FALSE(Notification::HasEvent("B"));
    // A script error in a Lua listener reaches the code that raised the event.
    lua->DoString("Notification.Listen('BAD', function() error('listener broke') end, owner)");
    EXPECT_THROW(Notification::Trigger("BAD"), engine::LuaError);
    // Drops the BAD listener, which is still registered, before its Lua state is closed.
    Notification::ClearLuaAllEvent();
}

TEST_F(GameInterfaceTest, TheScriptsApiFromLua) {
    // A reference to the shared device values: what is set here is what the scripts read, until
    // TearDown resets it.
    auto& d = CommonInterfaceToLua::device();
    using R = CommonInterfaceToLua::Reachability;
    // The codes are strings, not numbers, and a kind of network without its own code is reported
    // like the carrier network.
    for (auto [r, code] : {std::pair{R::NotReachable, "0"}, {R::ViaLocalAreaNetwork, "1"}, {R::ViaCarrierDataNetwork, "4"},
                           {R::Other, "4"}}) {
        d.reachability = r;
        EXPECT_EQ(Eval("return CommonInterfaceToLua.GetNetType()"), code);
    }
    // In the first text the literal is split before the "b", because a hex escape takes in all hex
    // digits that follow and would swallow the letter.
    struct Text {
        const char* in;
        const char* out;
    } texts[] = {
        {"a\xF0\x9F\x98\x80" "b", "ab"},                 // an emoji between letters
        {"\xE4\xB8\xAD\xE6\x96\x87\xE5\x90\x8D", "\xE4\xB8\xAD\xE6\x96\x87\xE5\x90\x8D"},  // Chinese text
        {"x\xE2\x9C\x85y", "xy"},                         // U+2705, in the dingbat range
        {"p\xEE\x80\x80q", "pq"},                         // U+E000, private use
        {"Plain ASCII 123", "Plain ASCII 123"},
        {"r\xCD\xB8s", "rs"},                             // U+0378, unassigned
        {"bad\xFFtail\xC3", "badtail"},                   // bytes that are not UTF-8
        {"\xE2\x9C\x81\xE2\x9E\xB1", "\xE2\x9C\x81\xE2\x9E\xB1"},  // U+2701 and U+27B1 stay
    };
    lua->SetGlobal("input", "");
    for (const auto& t : texts) {
        // Passed as a global and not pasted into the chunk, so raw bytes and invalid UTF-8 need no
        // Lua quoting.
        lua->SetGlobal("input", t.in);
        EXPECT_EQ(Eval("return CommonInterfaceToLua.RegularReplace(input)"), t.out) << t.in;
    }
    EXPECT_EQ(Eval("return CommonInterfaceToLua.CheckPlugins('no such plug-in')"), 2);
    d.batteryLevel = 0.5;
    // A full battery counts as not charging; only the Charging status gives true.
    d.batteryStatus = CommonInterfaceToLua::BatteryStatus::Full;
    EXPECT_EQ(Eval("return CommonInterfaceToLua.getSystemInfo_batteryLevel()"), 0.5);
    EXPECT_EQ(Eval("return CommonInterfaceToLua.getSystemInfo_batteryCharging()"), false);
    d.batteryStatus = CommonInterfaceToLua::BatteryStatus::Charging;
    EXPECT_EQ(Eval("return CommonInterfaceToLua.getSystemInfo_batteryCharging()"), true);
    Configs::UdVersion = "{\"version\":\"1\"}";
    MjConfigs::LoginType = "wx";
    EXPECT_EQ(Eval("return CommonInterfaceToLua.Application_Version() .. CommonInterfaceToLua.LoginType()"),
              "{\"version\":\"1\"}wx");
    // A plain assignment in Lua must write through to the C++ static and not just add a field to
    // the Lua table.
    lua->DoString("CommonInterfaceToLua.Requirestr = 'r'");
    EXPECT_EQ(CommonInterfaceToLua::Requirestr, "r");
    lua->DoString("CommonInterfaceToLua.SocketConnect_setLockState(5)");
    // Compared with a false value explicitly, since nil would also count as false in Lua and hide
    // a missing result.
    EXPECT_TRUE(Eval("return CommonInterfaceToLua.SocketConnect_isConnectSuccess()") == engine::Value(false));
    EXPECT_TRUE(Eval("return tonumber(CommonInterfaceToLua.GetFreeDiskSpace()) > 0").AsBool());
}

TEST_F(GameInterfaceTest, CleanFishDataRemovesTheTempFolderWithItsFiles) {
    const fs::path temp = engine::Application::persistentDataPath() + "/Temp";
    fs::create_directories(temp / "sub");
    std::ofstream(temp / "a.temp") << "x";
    std::ofstream(temp / "sub" / "b") << "y";
    engine::PlayerPrefs::SetInt("LobbyLoaded", 1);
    lua->DoString("CommonInterfaceToLua.CleanFishData()");
    EXPECT_FALSE(fs::exists(temp));
    // The fallback of -1 tells a stored 0 from a key that was deleted.
    EXPECT_EQ(engine::PlayerPrefs::GetInt("LobbyLoaded", -1), 0);
}

// A downloader whose files and progress the test decides.
class FakeDownloader : public CommonInterfaceToLua::TagDownloader {
public:
    FakeDownloader(int64_t files, int64_t bytes) : files_(files), bytes_(bytes) {}
    int64_t TotalDownloadCount() const override { return files_; }
    int64_t TotalDownloadBytes() const override { return bytes_; }
    // Reports half, then all of the bytes, then success, all before it returns. The script's event
    // list is therefore complete as soon as DownTags comes back.
    void Begin(std::function<void(int64_t)> progress, std::function<void(bool)> finish) override {
        started = true;
        progress(bytes_ / 2);
        progress(bytes_);
        finish(true);
    }
    // Static because the downloader is owned by the caller of the hook and out of the test's
    // reach. It is not reset, so it is meaningful only up to the first Begin.
    static inline bool started = false;

private:
    int64_t files_, bytes_;
};

TEST_F(GameInterfaceTest, DownTagsLimitsAndCallbacks) {
    std::vector<std::string> seenTags;
    int64_t files = 0;
    // The hook refers to the test's locals, so it reads the current file count at each creation:
    // changing the variable between two runs changes what the next downloader reports.
    CommonInterfaceToLua::hooks().createDownloader = [&](const std::vector<std::string>& tags, int parallel, int retries,
                                                         int timeout) -> std::unique_ptr<CommonInterfaceToLua::TagDownloader> {
        seenTags = tags;
        // DownTags takes no limits from the script, so these three values are its own.
        EXPECT_EQ(parallel, 10);
        EXPECT_EQ(retries, 3);
        EXPECT_EQ(timeout, 60);
        return std::make_unique<FakeDownloader>(files, 1000);
    };
    const char* script = R"(
        events = {}
        CommonInterfaceToLua.DownTags({'hall', 'match'},
            function(p) events[#events + 1] = 'p' .. p end,
            function(ok) events[#events + 1] = 'f' .. tostring(ok) end)
        return table.concat(events, ' '))";
    EXPECT_EQ(Eval(script), "ftrue");  // nothing to fetch: finished at once, no progress
    EXPECT_FALSE(FakeDownloader::started);
    EXPECT_EQ(seenTags, (std::vector<std::string>{"hall", "match"}));
    files = 4;
    // The byte counts reach the script as fractions: 500 of 1000 gives 0.5, then 1000 of 1000
    // gives 1.0, and the finish callback comes last.
    EXPECT_EQ(Eval(script), "p0.5 p1.0 ftrue");
    EXPECT_EQ(Eval("return CommonInterfaceToLua.GetDownCountTags({'hall'})"), 4);
}

TEST_F(GameInterfaceTest, LoadsAndTagDownloadsGoToTheHallPackage) {
    testing::OpenSampleHallPackage(root() / "packed", [](int n) { Frames(n); });
    // A fatal assertion inside a helper only leaves that helper, so the test has to stop by
    // itself.
    if (HasFatalFailure()) return;
    MJAsset::InitAsset();
    // The last load passes nil as its callback, which must be accepted.
    lua->DoString(R"(
        events = {}
        CommonInterfaceToLua.DownTags({'lua', 'table'},
            function(p) events[#events + 1] = 'p' .. p end,
            function(ok) events[#events + 1] = 'f' .. tostring(ok) end)
        CommonInterfaceToLua.LoadSprite('Assets/GameRes/Atlas/hall.png', function(s) sprite = s end)
        CommonInterfaceToLua.LoadImageRes('Assets/GameRes/Atlas/hall.png', function(s) image = s; imageCalled = true end)
        CommonInterfaceToLua.LoadAssetBundle('Assets/GameRes/Tables/item.json', function(a) asset = a end)
        CommonInterfaceToLua.PreloadAssetBundle('Assets/GameRes/Tables/item.json', function(a) kept = a end)
        CommonInterfaceToLua.LoadAssetBundle('Assets/GameRes/Tables/item.json', nil)
    )");
    // Everything is in place (editor simulation): finished at once, without progress.
    EXPECT_EQ(Eval("return table.concat(events, ' ')"), "ftrue");
    EXPECT_EQ(Eval("return CommonInterfaceToLua.GetDownCountTags({'lua'})"), 0);
    // Asset loads need frames to complete, unlike the tag download checked above, so their
    // callbacks are looked at only from here on.
    Frames(5);
    EXPECT_FALSE(Eval("return sprite").isNil());
    EXPECT_FALSE(Eval("return asset").isNil());
    // The flag is set in the callback itself, so a load that called back with nil could be told
    // from one that never called back.
    EXPECT_EQ(Eval("return imageCalled"), true);
    // The image is a sprite over the whole texture, pivot in the middle.
    auto* image = Eval("return image").As<engine::Sprite>();
    ASSERT_NE(image, nullptr);
    ASSERT_NE(image->texture(), nullptr);
    EXPECT_EQ(image->rect().x, 0.0f);
    EXPECT_EQ(image->rect().y, 0.0f);
    EXPECT_EQ(image->rect().width, static_cast<float>(image->texture()->width()));
    EXPECT_EQ(image->rect().height, static_cast<float>(image->texture()->height()));
    EXPECT_EQ(image->pivot().x, 0.5f);
    EXPECT_EQ(image->pivot().y, 0.5f);
    // The bundle loads hand over the load handle: the script can ask about it and release it.
    EXPECT_EQ(Eval("return asset:IsDone() and asset:IsValid() and asset.location"), "Assets/GameRes/Tables/item.json");
    EXPECT_FALSE(Eval("return asset.AssetObject").isNil());
    EXPECT_EQ(Eval("return kept:IsValid()"), true);
    // Releasing ends this handle only. The preload took a second handle on the same asset, which
    // must stay valid.
    EXPECT_EQ(Eval("asset:Release(); return asset:IsValid()"), false);
    EXPECT_EQ(Eval("return kept:IsValid()"), true) << "another handle of the same asset keeps its hold";
    // The atlas the manager knows by its tag.
    framework::AtlasManager::Instance()->init();
    EXPECT_NE(Eval("return CommonInterfaceToLua.getSpriteAtlas('hall')").As<engine::SpriteAtlas>(), nullptr);
    EXPECT_TRUE(Eval("return CommonInterfaceToLua.getSpriteAtlas('nope')").isNil());
    MJAsset::ClearAll();
}

TEST_F(GameInterfaceTest, ALuaScriptBindsAgainstTheStandInHallServer) {
    devserver::HallServer server;
    const uint16_t port = server.Start();
    AccountData::Instance()->_authorCode = "author-code-1";
    // The heartbeat is prepared before the connection exists; it is the user_info message that
    // sets it running.
    HeartBeat::Instance()->Init();
    GameInterface::Instance()->Init();  // sends bind_user on the socket's announcement
    lua->SetGlobal("port", static_cast<int>(port));
    // The chain under test: connecting announces the socket, GameInterface sends bind_user, the
    // server answers with user_info, and this reaches the script as EVENT_TYPE_SOCKET_SUCCESS,
    // which sets "bound".
    lua->DoString(R"(
        local cjson = require("cjson")
        local owner = {}
        received = {}
        Notification.Listen("RawMsg", function(text)
            local msg = cjson.decode(text)
            received[#received + 1] = msg.cmd
        end, owner)
        require("Data/GameData").On("EVENT_TYPE_SOCKET_SUCCESS", function() bound = true end)
        SocketConnect.Instance():Connect("127.0.0.1", port)
    )");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Network messages are handled during ticks, so the engine is driven until the script reports
    // success. The deadline turns a lost answer into a failed expectation instead of an endless
    // loop.
    while (Eval("return bound") != engine::Value(true) && std::chrono::steady_clock::now() < deadline)
        engine::Engine::Tick(engine::Time::fixedDeltaTime());
    EXPECT_EQ(Eval("return bound"), true);
    EXPECT_EQ(Eval("return received[1]"), "user_info");
    // Fatal on purpose, since the next line reads the first request and needs one to exist.
    ASSERT_GE(server.CountOf("bind_user"), 1u);
    auto bind = nlohmann::json::parse(server.Requests().at(0).text);
    EXPECT_EQ(bind["cmd"], "bind_user");
    EXPECT_EQ(bind["params"]["authorCode"], "author-code-1");
    EXPECT_TRUE(HeartBeat::Instance()->IsRunning());
    // The bus drops the script's table-owned registration on a script restart.
    EXPECT_EQ(Notification::ListenerCount("RawMsg"), 1u);
    Notification::ClearLuaAllEvent();
    EXPECT_EQ(Notification::ListenerCount("RawMsg"), 0u);
    // The client side is wound down first, heartbeat before socket, so that no beat is sent on a
    // closed connection and the server stops last.
    HeartBeat::Instance()->StopHeartBeat();
    SocketConnect::Instance()->DisConnect();
    server.Stop();
}

}  // namespace
}  // namespace services
