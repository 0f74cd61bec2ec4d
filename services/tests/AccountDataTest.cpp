/*
 * Checks how AccountData takes in login data, reads a city reply and decides whether to ask for
 * the city at all. The account is a singleton that keeps tokens and the city in the settings
 * store, so the cases look at both the object and the stored values. The parsing cases run without
 * frames; the last one talks to a local LoginService and steps frames until its replies have been
 * handled.
 */
#include "services/account/AccountData.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "apps/devserver/LoginService.h"
#include "framework/logging/MJDebug.h"
#include "platform/security/SecureStore.h"
#include "platform/testing/EngineTest.h"
#include "platform/testing/TestHttpServer.h"
#include "services/config/ClientSettings.h"
#include "services/storage/DataStorage.h"

namespace services {
namespace {

using engine::testing::FramesUntil;
using nlohmann::json;

class AccountDataTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        framework::MJDebug::ResetToConsoleOnly();
    }
    void TearDown() override {
        EngineTest::TearDown();
        // The singleton, the settings and the secure store are process-wide and outlive a single
        // case; without these resets the next one would start with this one's account and service
        // address.
        AccountData::DestorySingle();
        ClientSettings::Reset();
        engine::SecureStore::Close();
        framework::MJDebug::Reset();
    }
};

TEST_F(AccountDataTest, InitBaseInfoTakesGoodDataAndRefusesBadDataWhole) {
    auto a = AccountData::Instance();
    ASSERT_TRUE(a->InitBaseInfo(json{{"server", "10.0.0.8"}, {"port", 9100}, {"userId", "123456789012"},
                                     {"token", "T1"}, {"authorCode", "A1"}}));
    EXPECT_EQ(a->IP(), "10.0.0.8");
    EXPECT_EQ(a->Port(), 9100);
    // The id arrives as text and must come back as a number; 123456789012 does not fit in 32 bits,
    // so a narrowed id would show up here.
    EXPECT_EQ(a->UserId(), 123456789012);
    EXPECT_EQ(a->AuthorCode(), "A1");
    EXPECT_EQ(a->_token, "T1");
    EXPECT_EQ(AccountData::Token(), "T1");
    EXPECT_EQ(AccountData::JwtToken(), "") << "no jwttoken in the data: none stored";

    // Each entry breaks one rule: a port that is no number or lies above 65535, an id with
    // letters, an id of 2^63 as number and as text, an id of 2^64-1, a fraction, an empty or
    // absent server, and a value that is no object.
    json bad[] = {
        {{"server", "h"}, {"port", "x"}, {"userId", 1}},
        {{"server", "h"}, {"port", 70000}, {"userId", 1}},
        {{"server", "h"}, {"port", 1}, {"userId", "12ab"}},
        {{"server", "h"}, {"port", 1}, {"userId", 9223372036854775808ull}},
        {{"server", "h"}, {"port", 1}, {"userId", 18446744073709551615ull}},
        {{"server", "h"}, {"port", 1}, {"userId", "9223372036854775808"}},
        {{"server", "h"}, {"port", 1}, {"userId", 1.5}},
        {{"server", ""}, {"port", 1}, {"userId", 1}},
        {{"port", 1}, {"userId", 1}},
        json::array(),
    };
    for (const auto& b : bad) {
        EXPECT_FALSE(a->InitBaseInfo(b)) << b.dump();
        // The server in most bad entries is itself valid, so this catches a parser that assigns
        // fields before it has checked them all.
        EXPECT_EQ(a->IP(), "10.0.0.8") << "nothing changes on bad data";
        EXPECT_EQ(a->UserId(), 123456789012);
    }

    // This form nests the address as ip and port under result.tcpsrv, whereas InitBaseInfo and
    // ParseSdkData take a flat server and port.
    ASSERT_TRUE(a->ParseData(R"({"result":{"tcpsrv":{"ip":"h2","port":81},"userId":5,"token":"T2","jwttoken":"J2"}})"));
    EXPECT_EQ(a->IP(), "h2");
    EXPECT_EQ(a->Port(), 81);
    EXPECT_EQ(a->UserId(), 5);
    EXPECT_EQ(AccountData::getJwtToken(), "J2");
    EXPECT_FALSE(a->ParseData(R"({"result":{"tcpsrv":{"ip":"h9","port":81},"userId":9223372036854775808}})"))
        << "2^63 is no signed 64-bit id";
    EXPECT_EQ(a->UserId(), 5);
    // 9223372036854775807 is 2^63-1, the largest id accepted; one more was refused just above.
    ASSERT_TRUE(a->ParseData(R"({"result":{"tcpsrv":{"ip":"h2","port":81},"userId":9223372036854775807}})"));
    EXPECT_EQ(a->UserId(), INT64_MAX);
    // The first text is cut short and the second lacks tcpsrv; both are answered with false.
    EXPECT_FALSE(a->ParseData("{\"result\":"));
    EXPECT_FALSE(a->ParseData(R"({"result":{"userId":5}})"));
    ASSERT_TRUE(a->ParseSdkData(R"({"server":"h3","port":82,"userId":"6","token":"T3"})"));
    EXPECT_EQ(a->IP(), "h3");
}

TEST_F(AccountDataTest, OnCityCallbackReadsElementOneOnly) {
    struct Case {
        bool success;
        std::string reply;
        std::string city;  // "" : unknown afterwards
    } cases[] = {
        {true, R"({"loc":["中国","杭州"]})", "杭州"},
        {true, R"({"loc":["中国"]})", ""},
        {true, R"({"loc":[]})", ""},
        {true, R"({"loc":"杭州"})", ""},
        {true, R"({"loc":["中国",7]})", ""},
        {true, "not json", ""},
        {false, R"({"loc":["中国","杭州"]})", ""},
    };
    for (const auto& c : cases) {
        auto a = AccountData::Instance();
        a->m_city.clear();
        // The key's own text doubles as the stored mark for "no city". Writing it before each case
        // wipes the previous city, so the check below sees only what this reply stored.
        DataStorage::SaveString(AccountData::CityKey, AccountData::CityKey);
        a->onCityCallback(c.success, c.reply);
        EXPECT_EQ(a->m_city, c.city) << c.reply;
        EXPECT_EQ(DataStorage::GetString(AccountData::CityKey, AccountData::CityKey),
                  c.city.empty() ? std::string(AccountData::CityKey) : c.city)
            << c.reply;
    }
}

TEST_F(AccountDataTest, GetCityAsksTheServiceOnlyWhileNoCityIsKnown) {
    devserver::LoginService service;
    service.Start();
    ClientSettings::Set("urls.ipLocation", "http://127.0.0.1:" + std::to_string(service.port()));
    auto a = AccountData::Instance();

    service.SetMode(devserver::LoginService::Mode::Fail);
    a->getCity();
    // Waiting for the request alone would be too early: the reply is handled in a coroutine, and
    // the city may be judged only once that has ended.
    ASSERT_TRUE(FramesUntil([&] { return service.Requests().size() == 1 && engine::Engine::RunningRoutineCount() == 0; }));
    EXPECT_EQ(a->m_city, "") << "a failed look-up leaves the city unknown";

    service.SetMode(devserver::LoginService::Mode::Normal);
    a->getCity();
    ASSERT_TRUE(FramesUntil([&] { return !a->m_city.empty(); }));
    EXPECT_EQ(a->m_city, "杭州");
    // One failed and one successful request: the failure left no city behind, so the second call
    // had to ask again.
    EXPECT_EQ(service.CountOf(AccountData::CityPath), 2u);

    // Known now: read from the store, no request.
    a->m_city.clear();
    a->getCity();
    EXPECT_EQ(a->m_city, "杭州");
    // The frames give an unwanted request time to arrive before the count is checked again.
    Frames(3);
    EXPECT_EQ(service.CountOf(AccountData::CityPath), 2u);
}

}  // namespace
}  // namespace services
