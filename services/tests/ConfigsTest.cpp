/*
 * Checks the values that the two configuration classes hand out: fixed constants, paths, and
 * values taken from the client settings or from installed hooks. Settings text or a file goes into
 * ClientSettings first; Configs::LoadSettings then carries values on to static fields, while some
 * getters, such as clientId, follow a newly loaded text without it. Because all of this state is
 * static, the fixture resets it before and after each test. A test that adds another static
 * setting has to restore it too.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "framework/logging/MJDebug.h"
#include "platform/core/Application.h"
#include "platform/core/Debug.h"
#include "platform/testing/EngineTest.h"
#include "services/config/ClientSettings.h"
#include "services/config/Configs.h"
#include "services/config/MjConfigs.h"
#include "services/hooks/FishingGlobalsHook.h"
#include "services/hooks/InAsHelper.h"

namespace {

using namespace services;

class ConfigsTest : public engine::testing::EngineTest {
protected:
    // The engine fixture comes up first, then both static stores are cleared, so a test does not
    // start with settings left by an earlier one.
    void SetUp() override {
        EngineTest::SetUp();
        ClientSettings::Reset();
        Configs::Reset();
    }
    // The hooks go first because they hold lambdas made inside the tests, some with references to
    // test locals; one left installed could be called after those locals are gone.
    void TearDown() override {
        InAsHelper::Reset();
        FishingGlobalsHook::Reset();
        ClientSettings::Reset();
        Configs::Reset();
        EngineTest::TearDown();
    }
};

TEST_F(ConfigsTest, PlayModeClampsUnknownValues) {
    struct Case {
        int mode;
        EPlayMode expected;
    };
    // 3 and -1 lie just outside the known range 0 to 2 on either side, and both must fall back to
    // the editor mode.
    for (auto c : {Case{0, EPlayMode::EditorSimulateMode}, Case{1, EPlayMode::OfflinePlayMode},
                   Case{2, EPlayMode::HostPlayMode}, Case{3, EPlayMode::EditorSimulateMode},
                   Case{-1, EPlayMode::EditorSimulateMode}}) {
        Configs::resPlayMode = c.mode;
        EXPECT_EQ(Configs::PlayMode(), c.expected) << c.mode;
    }
}

TEST_F(ConfigsTest, ClientIdComesFromTheBuildUntilSetFromOutside) {
    ClientSettings::LoadFromText(R"({"build":{"clientId":"android_5.71_ddz.mj"}})");
    EXPECT_EQ(Configs::clientId(), "android_5.71_ddz.mj");
    Configs::SetStrClientId("from_script");
    EXPECT_EQ(Configs::clientId(), "from_script");
    Configs::SetStrClientId("");
    EXPECT_EQ(Configs::clientId(), "");
    // Scripts assign the field itself.
    Configs::Reset();
    // The field is an optional, and an empty string counts as set: it hides the build's id just as
    // "assigned" does. Only reset() takes the value away and lets build.clientId show through
    // again.
    Configs::strClientId = "assigned";
    EXPECT_EQ(Configs::clientId(), "assigned");
    Configs::strClientId = "";
    EXPECT_EQ(Configs::clientId(), "");
    Configs::strClientId.reset();
    EXPECT_EQ(Configs::clientId(), "android_5.71_ddz.mj");
}

TEST_F(ConfigsTest, FishVersionIsTheSecondPiece) {
    struct Case {
        const char* id;
        const char* version;
    };
    // Pieces are split at underscores and empty ones count: "a__c" gives "a", "" and "c", so its
    // second piece is empty. "nounderscore" has no second piece and also gives an empty version.
    for (auto c : {Case{"android_3.2.1_fish.x", "3.2.1"}, Case{"a_b", "b"}, Case{"nounderscore", ""},
                   Case{"a__c", ""}}) {
        FishingGlobalsHook::InstallClientId([&] { return std::string(c.id); });
        EXPECT_EQ(Configs::fish_versin(), c.version) << c.id;
    }
}

TEST_F(ConfigsTest, CustomerServiceIsHiddenOnlyForTheExactXiaomiChannel) {
    EXPECT_TRUE(MjConfigs::isShowCustomerService());  // card game not loaded: nil
    for (auto [channel, shown] : {std::pair{"XIAOMI", false}, std::pair{"xiaomi", true}, std::pair{"HUAWEI", true}}) {
        std::string ch = channel;
        // The hook takes its own copy of the channel name and also checks the call itself: one
        // method name, no arguments.
        InAsHelper::Install([ch](const std::string& method, const engine::Args& args) -> engine::Value {
            EXPECT_EQ(method, "GetDDZChannelName");
            EXPECT_TRUE(args.empty());
            return engine::Value(ch);
        });
        EXPECT_EQ(MjConfigs::isShowCustomerService(), shown) << channel;
    }
}

TEST_F(ConfigsTest, PathsAndFixedValues) {
    EXPECT_EQ(Configs::ABZipPath(), engine::Application::dataPath() + "/Zip/assetbundles.zip");
    EXPECT_EQ(Configs::ABZipFilePath(), "MJ_Android/assetbundles");
    EXPECT_EQ(Configs::getLoginPath(), engine::Application::persistentDataPath() + "/url.json");
    EXPECT_EQ(Configs::XYPath(), engine::Application::persistentDataPath() + "/XYCfg.json");
    EXPECT_EQ(Configs::PackageName(), "MjPackage");
    EXPECT_EQ(MjConfigs::intClientId(), 31523);
    EXPECT_EQ(MjConfigs::updateKey(), "common/AB_Android_MJ");
    EXPECT_STREQ(Configs::VERSION, "2.7");
    EXPECT_EQ(Configs::appId, 9999);
    EXPECT_EQ(Configs::gameId, 132);
}

TEST_F(ConfigsTest, ShippedSettingsCarryTheFormerBuiltInValues) {
    ASSERT_TRUE(ClientSettings::Load(ClientSettings::DefaultPath()));
    // Must follow the Load above, as it fills the fields checked below from the settings then in
    // memory.
    Configs::LoadSettings();
    // The secrets as the settings file the tests use holds them, read straight from the file.
    std::ifstream in(ClientSettings::DefaultPath());
    const auto file = nlohmann::json::parse(in);
    const auto secret = file.at("sns").at("appSecret").get<std::string>();
    ASSERT_FALSE(secret.empty());
    EXPECT_EQ(MjConfigs::snsId, secret);
    EXPECT_EQ(Configs::snsId, MjConfigs::snsId);
    EXPECT_EQ(MjConfigs::wxAppId, file.at("sns").at("wxAppId").get<std::string>());
    // The length test comes first because the unsigned subtraction would wrap around for a string
    // shorter than the tail. Only the ends of the URLs are compared, which leaves the host free to
    // differ between settings files.
    auto endsWith = [](const std::string& s, const std::string& tail) {
        return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
    };
    EXPECT_TRUE(endsWith(Configs::cdnurl(), "/nubra/MJRES/release/"));
    EXPECT_TRUE(endsWith(Configs::cdnUrl2(), "/nubra/MJRES/release/"));
    EXPECT_TRUE(endsWith(Configs::loginUrl, "/"));
    Configs::isTestCancelURL = true;
    EXPECT_EQ(Configs::appAccountCancelURL(), ClientSettings::GetString("urls.accountCancelTest"));
}

TEST_F(ConfigsTest, BadSettingsFilesAreReportedWithoutTheirContent) {
    engine::Debug::Capture cap;
    EXPECT_FALSE(ClientSettings::Load((root() / "missing.json").string()));
    // An array is valid JSON but not the object that settings need, so it is refused. Together
    // with the missing file this makes the two errors counted below, one for each failure.
    EXPECT_FALSE(ClientSettings::LoadFromText("[\"secret-value\"]"));
    EXPECT_EQ(cap.Count(engine::LogType::Error), 2u);
    EXPECT_FALSE(cap.Contains("secret-value"));
    ClientSettings::LoadFromText(R"({"a":{"n":5,"flag":true}})");
    EXPECT_EQ(ClientSettings::GetInt("a.n"), 5);
    EXPECT_TRUE(ClientSettings::GetBool("a.flag"));
    EXPECT_EQ(ClientSettings::GetString("a.none", "fb"), "fb");
}

TEST_F(ConfigsTest, LogBufferBoundComesFromTheSettings) {
    using framework::MJDebug;
    const struct {
        const char* text;
        size_t bytes;
    } cases[] = {
        {R"({"log":{"bufferBytes":1000}})", 1000},
        {R"({"log":{"bufferBytes":-5}})", MJDebug::kDefaultBufferBytes},
        {R"({"log":{"bufferBytes":"lots"}})", MJDebug::kDefaultBufferBytes},
        {R"({})", MJDebug::kDefaultBufferBytes},
    };
    for (const auto& c : cases) {
        // 123 is a marker that no case expects. Without it, the default set by one case would
        // still be in place for the next and hide a LoadSettings that left the bound alone.
        MJDebug::SetBufferBytes(123);
        ASSERT_TRUE(ClientSettings::LoadFromText(c.text));
        Configs::LoadSettings();
        EXPECT_EQ(MJDebug::BufferBytes(), c.bytes) << c.text;
    }
    // The fixture does not reset this bound, so the test puts the default back for the tests that
    // follow.
    MJDebug::SetBufferBytes(MJDebug::kDefaultBufferBytes);
}

}  // namespace
