/*
 * Checks the static helpers of Utils: dates and countdowns, input checks, number texts, geometry,
 * stored settings and scene helpers. Most tests are tables of input and expected text, and the
 * row's input is printed with a failure. What depends on time runs on a frozen tick source, and
 * what depends on the zone runs inside a ZoneScope, so neither the machine's clock nor its zone
 * decides a result. Utils keeps these settings in static state, which is why the tests that change
 * them have to reset it. UtilsNumberTest works on configuration tables, while UtilsSceneTest
 * builds real game objects and lets frames pass.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "fishing/foundation/config/ConfigRecords.h"
#include "fishing/foundation/core/Global.h"
#include "fishing/foundation/core/Progress.h"
#include "fishing/foundation/core/Utils.h"
#include "fishing/foundation/tests/ConfigFixture.h"
#include "fishing/foundation/ui/SortingNode.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/ui/LayerMask.h"
#include "platform/testing/EngineTest.h"

namespace fishing {
namespace {

// Pins the process's time zone for one test and puts the old one back.
class ZoneScope {
public:
    // The old value is copied into a string before setenv runs, because the pointer from getenv
    // may no longer be valid afterwards.
    explicit ZoneScope(const char* zone) {
        if (const char* old = std::getenv("TZ")) old_ = old, hadOld_ = true;
        setenv("TZ", zone, 1);
        // The C library reads TZ again here; without this call localtime_r and its kin could go on
        // using the previous zone.
        tzset();
    }
    ~ZoneScope() {
        // hadOld_ keeps a TZ that was set to an empty text apart from one that was not set at all;
        // the two do not mean the same to the C library.
        if (hadOld_) setenv("TZ", old_.c_str(), 1);
        else unsetenv("TZ");
        tzset();
    }

private:
    std::string old_;
    bool hadOld_ = false;
};

class UtilsTextTest : public engine::testing::EngineTest {
protected:
    // Runs even when an ASSERT ended the test early, so a frozen clock or an installed platform
    // does not leak into the next test.
    void TearDown() override {
        Utils::Reset();
        EngineTest::TearDown();
    }
    // Freezes the clock. The tick source counts in milliseconds, hence the factor 1000, and it
    // holds its own copy of the number, so it may outlive this call.
    static void Now(int64_t utcSeconds) {
        Utils::SetTickSourceForTesting([utcSeconds] { return utcSeconds * 1000; });
    }
};

// 2024-07-01 12:00:00 UTC (summer in Berlin: UTC+2) and 2024-01-15 23:30:00 UTC (winter: UTC+1).
constexpr int64_t kSummer = 1719835200;
// Half an hour before midnight UTC, so that even one hour of offset moves the local date to the
// 16th. A helper that forgot the zone would show up at once.
constexpr int64_t kWinterLate = 1705361400;

// The offset has to be the one in force at the stamp itself. 1711846800 is 01:00:00 UTC on 31
// March 2024, the instant Berlin goes over to summer time; New York, four hours behind UTC, is
// still on the 30th.
TEST_F(UtilsTextTest, LocalDatesFollowTheZoneAtThatInstant) {
    struct Case {
        const char* zone;
        int64_t stamp;
        std::string day, withRi;
    } cases[] = {
        {"Asia/Shanghai", kWinterLate, "20240116", "2024年01月16日"},  // 07:30 the next morning
        {"Europe/Berlin", kWinterLate, "20240116", "2024年01月16日"},  // 00:30 at UTC+1
        {"UTC", kWinterLate, "20240115", "2024年01月15日"},
        {"Europe/Berlin", 1711846800 - 1, "20240331", "2024年03月31日"},  // 02:59:59 CET, just before the switch
        {"America/New_York", 1711846800, "20240330", "2024年03月30日"},   // 21:00 EDT
    };
    for (const auto& c : cases) {
        ZoneScope zone(c.zone);
        EXPECT_EQ(Utils::SetStampToDay(c.stamp), c.day) << c.zone;
        EXPECT_EQ(Utils::SetStampToDayWithRi(c.stamp), c.withRi) << c.zone;
    }
    // The scopes of the loop have each been undone at the end of their pass, so this one starts
    // from the process's own zone.
    ZoneScope zone("Europe/Berlin");
    EXPECT_EQ(Utils::Timestamp2Date(kWinterLate, kSummer), "01月16日-07月01日");
    EXPECT_EQ(Utils::Timestamp2Range(kWinterLate, kSummer), "2024.01.16-2024.07.01");
    EXPECT_EQ(Utils::Timestamp2Date(kSummer).tm_hour, 14) << "summer time: UTC+2, not the 1970 offset";
    // The overloads differ: the integer one breaks the stamp down in UTC and gives 12, while the
    // text one below applies the zone and gives 14. The braces make sure that the int64_t overload
    // is meant.
    EXPECT_EQ(Utils::GetDateTime(int64_t{kSummer}).tm_hour, 12) << "no zone applied";
    EXPECT_EQ(Utils::GetDateTime(std::to_string(kSummer)).tm_hour, 14);
}

// A stamp counts from the epoch in UTC, so changing the zone must not move it.
TEST_F(UtilsTextTest, StampsAreUtcWhateverTheZone) {
    for (const char* z : {"Asia/Shanghai", "Europe/Berlin", "UTC"}) {
        ZoneScope zone(z);
        Now(kSummer);
        EXPECT_EQ(Utils::GetTimeStamp(), kSummer) << z;
        EXPECT_EQ(Utils::GetTimeStampMs(), kSummer * 1000) << z;
        EXPECT_EQ(Utils::GetTimeStampStr(), std::to_string(kSummer)) << z;
        // Seconds, despite the ticks in the name; only GetTimeStampMs gives milliseconds.
        EXPECT_EQ(Utils::GetCurrentTimeTicks(), kSummer) << z;
    }
}

// The end is read as local time, and an end that is now or already past gives an empty text. For
// the last row, 14:00:00 on the 1st to 15:04:05 on the 3rd is 2 days and 01:04:05.
TEST_F(UtilsTextTest, CountdownsToLocalTimes) {
    ZoneScope zone("Europe/Berlin");
    Now(kSummer);  // 14:00:00 local
    struct Case {
        std::string end;
        std::string text;
    } cases[] = {
        {"2024-07-01 14:00:00", ""},
        {"2024-07-01 13:59:59", ""},
        {"2024-07-01 14:00:01", "0天00:00:01"},
        {"2024-07-03 15:04:05", "2天01:04:05"},
    };
    for (const auto& c : cases) EXPECT_EQ(Utils::CalcCountdown(c.end), c.text) << c.end;
    // Across the autumn switch: 2024-10-27 03:00 CEST becomes 02:00 CET; the count is real seconds.
    Now(1729980000);  // 2024-10-27 00:00:00 CEST
    // Midnight CEST is 22:00 UTC and noon CET is 11:00 UTC, so 13 hours pass although the clock
    // faces differ by 12.
    EXPECT_EQ(Utils::CalcCountdown("2024-10-27 12:00:00"), "0天13:00:00");
    // A missing time, a month 13, a day the month does not have and letters are all refused.
    // Merely normalising the fields, as mktime does, would turn 30 February into 1 March without a
    // word.
    for (const char* bad : {"2024-07-01", "2024-13-01 00:00:00", "2024-02-30 00:00:00", "abcd-07-01 14:00:00"})
        EXPECT_THROW(Utils::CalcCountdown(bad), std::invalid_argument) << bad;
}

// In Shanghai, at UTC+8, kSummer is 20:00:00 on 1 July. The starts given to CalcDayLeft are local
// times, and its second argument counts weeks.
TEST_F(UtilsTextTest, LeftTimesAndDayCounts) {
    ZoneScope zone("Asia/Shanghai");
    Now(kSummer);
    // Below one day the text is a clock with a line break in front; 86399 seconds is the last
    // value of that kind. Whole days are checked in NumberTexts.
    EXPECT_EQ(Utils::CalcLeftTime(std::to_string(kSummer + 60)), "\n00:01:00");
    EXPECT_EQ(Utils::CalcLeftTime(std::to_string(kSummer)), "");
    EXPECT_EQ(Utils::CalcLeftTime(std::to_string(kSummer + 86399)), "\n23:59:59");
    EXPECT_THROW(Utils::CalcLeftTime("12x"), std::invalid_argument);
    // 2024-07-01 20:00:00 local is now; a one-week window from 06-25 20:00:01 has 1 s left.
    EXPECT_EQ(Utils::CalcDayLeft("2024-06-24 20:00:01", 1), "1天");
    // The start plus 7 days is exactly now, so nothing is left. One second more, as in the line
    // above, already counts as a whole day, because days are rounded up.
    EXPECT_EQ(Utils::CalcDayLeft("2024-06-24 20:00:00", 1), "");
    // The window ends on 7 July at 20:00:00, exactly 6 days from now, so there is nothing to round
    // up.
    EXPECT_EQ(Utils::CalcDayLeft("2024-06-30 20:00:00", 1), "6天");
    // Seconds may be given or left out and are not shown; month and day lose their leading zeros,
    // but the time of day keeps them. A date without a time throws.
    EXPECT_EQ(Utils::FormatDate("2024-07-01 09:30", "2024-12-25 18:00:00"), "7月1日09:30-12月25日18:00");
    EXPECT_THROW(Utils::FormatDate("2024-07-01", "2024-12-25 18:00"), std::invalid_argument);
}

// FormatCountdown2 moves to the next larger unit only above the limit, so 60, 3600 and 86400 still
// read 60s, 60m:0s and 24h:0m. From hours on it drops the seconds: 3601 gives 1h:0m.
// FormatCountdown lets the hours run past 24, as 90061 = 86400 + 3600 + 60 + 1 shows, and takes a
// negative count as zero, whereas FormatCountdown2 prints it as it is.
TEST_F(UtilsTextTest, CountdownTexts) {
    struct Case {
        int64_t s;
        std::string two, one;
    } cases[] = {
        {59, "59s", "00:00:59"},        {60, "60s", "00:01:00"},       {61, "1m:1s", "00:01:01"},
        {3600, "60m:0s", "01:00:00"},   {3601, "1h:0m", "01:00:01"},   {86400, "24h:0m", "24:00:00"},
        {90061, "1d:1h:1m", "25:01:01"}, {0, "0s", "00:00:00"},        {-5, "-5s", "00:00:00"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Utils::FormatCountdown2(c.s), c.two) << c.s;
        EXPECT_EQ(Utils::FormatCountdown(c.s), c.one) << c.s;
    }
    EXPECT_EQ(Utils::FormatTime(125), "02:05");
    // Minutes do not roll over into hours: 6000 / 60 = 100.
    EXPECT_EQ(Utils::FormatTime(6000), "100:00");
}

// The first question of a local day answers true and leaves a mark, so later ones that day answer
// false. Each name has a mark of its own.
TEST_F(UtilsTextTest, TipFlagOncePerLocalDay) {
    ZoneScope zone("Europe/Berlin");
    Now(kWinterLate);  // 00:30 on the 16th in Berlin, still the 15th in UTC
    EXPECT_TRUE(Utils::GetWarcraftTipSign("boss"));
    EXPECT_FALSE(Utils::GetWarcraftTipSign("boss"));
    EXPECT_TRUE(Utils::GetWarcraftTipSign("other"));
    // The key holds the local date without padding, then the name. The 16th rather than the 15th
    // proves that the local day is used.
    EXPECT_EQ(engine::PlayerPrefs::GetString("2024/1/16_boss"), "nowTime");
    Now(kWinterLate + 86400);
    EXPECT_TRUE(Utils::GetWarcraftTipSign("boss"));
}

// The server is 1010.5 - 1000 = 10.5 s ahead, kept as 10500 ms and added to the local clock from
// then on. Times come in as seconds and go out as milliseconds, except the elapsed time: (1010500
// - 900250) / 1000 = 110.25 s.
TEST_F(UtilsTextTest, ServerClock) {
    Now(1000);
    Utils::SetServerTime(1010.5, 900.25);
    EXPECT_EQ(Utils::timeDifferences, 10500);
    EXPECT_EQ(Utils::GetServerNowTime(), 1010500);
    EXPECT_EQ(Utils::GetServerStartTime(), 900250);
    EXPECT_DOUBLE_EQ(Utils::GetServerTimeElapse(0), 110.25);
    Utils::SetServerTime(2000, 0);
    EXPECT_EQ(Utils::GetServerStartTime(), 900250) << "a start of 0 is not taken";
}

TEST_F(UtilsTextTest, InputChecks) {
    // An empty text passes CheckIsNumber, so callers who need a digit must test for that
    // themselves. A reset password needs both letters and digits, and the row starting with a1
    // fails by its length of 21. For the 18-character card the weighted sum of the first 17 digits
    // is 167, and 167 mod 11 = 2 stands for X, so X and x pass while 1 fails.
    struct Case {
        bool (*check)(const std::string&);
        const char* text;
        bool ok;
    } cases[] = {
        {&Utils::CheckPhoneNumberFormat, "13812345678", true},
        {&Utils::CheckPhoneNumberFormat, "12812345678", false},
        {&Utils::CheckPhoneNumberFormat, "1381234567", false},
        {&Utils::CheckPhoneNumberFormat, "１3812345678", false},  // a full-width digit is no digit
        {&Utils::CheckIsNumber, "", true},
        {&Utils::CheckIsNumber, "0123", true},
        {&Utils::CheckIsNumber, "12a", false},
        {&Utils::CheckIsNumber, "12\n", false},  // "$" is the end of the text
        {&Utils::CheckVerificationCodeFormat, "123456", true},
        {&Utils::CheckVerificationCodeFormat, "12345", false},
        {&Utils::CheckVerificationCodeFormat, "123456\n", false},
        {&Utils::CheckPasswordFormat, "abc123", true},
        {&Utils::CheckPasswordFormat, "abc12", false},
        {&Utils::CheckPasswordFormat, "abc123!", false},
        {&Utils::CheckResetPasswordFormat, "abc123", true},
        {&Utils::CheckResetPasswordFormat, "abcdef", false},
        {&Utils::CheckResetPasswordFormat, "123456", false},
        {&Utils::CheckResetPasswordFormat, "a1234567890123456789x", false},
        {&Utils::CheckIDCard18, "11010519491231002X", true},
        {&Utils::CheckIDCard18, "11010519491231002x", true},
        {&Utils::CheckIDCard18, "110105194912310021", false},  // wrong check character
        {&Utils::CheckIDCard18, "11010519491231002", false},   // 17
        {&Utils::CheckIDCard18, "11010519491231002X1", false}, // 19
        {&Utils::CheckIDCard18, "99010519491231002X", false},  // no such region
        {&Utils::CheckIDCard18, "11010519491331002X", false},  // month 13
        {&Utils::CheckIDCard18, "110105194902300028", false},  // 30 February
        {&Utils::CheckIDCard15, "110105491231002", true},
        {&Utils::CheckIDCard15, "110105491331002", false},
        {&Utils::CheckIDCard15, "1101054912310021", false},  // 16 characters
        {&Utils::CheckIDCard15, "11010549123100X", false},
    };
    for (const auto& c : cases) EXPECT_EQ(c.check(c.text), c.ok) << c.text;
}

TEST_F(UtilsTextTest, NameLengthWeighsChineseTwice) {
    // A Chinese character weighs 2 and a Latin letter 1: with a limit of 5, ab中 weighs 4 and 文
    // would make it 6, so it is dropped whole. Each half of a surrogate pair weighs 1, so a limit
    // can fall inside an emoji. In the row with limit 9 the literal is split before b, as b is a
    // hex digit and would otherwise join the escape.
    struct Case {
        std::string text;
        int limit;
        std::string kept;
    } cases[] = {
        {"ab中文", 5, "ab中"},
        {"ab中文", 1, "a"},
        {"ab中文", 6, "ab中文"},
        {"a😀b", 2, "a\xEF\xBF\xBD"},                  // the cut leaves half a pair: U+FFFD
        {"a😀b", 9, "a\xEF\xBF\xBD\xEF\xBF\xBD" "b"},  // every surrogate unit becomes U+FFFD
        {"", 3, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(Utils::CheckUserNameLengthLimit(c.text, c.limit), c.kept) << c.text;
}

TEST_F(UtilsTextTest, GeometryAndSmallHelpers) {
    engine::Vector2 p;
    // The segments only touch, at the end of one and the start of the other, and that counts as
    // meeting.
    EXPECT_TRUE(Utils::GetIntersectPoint({0, 0}, {2, 0}, {2, 0}, {2, 5}, p));
    EXPECT_EQ(p, (engine::Vector2{2, 0}));
    EXPECT_FALSE(Utils::GetIntersectPoint({0, 0}, {2, 0}, {0, 1}, {2, 1}, p)) << "parallel";
    // Travelling right along y = 0 into a circle of radius 1 at (5, 0): enters at (4, 0).
    ASSERT_TRUE(Utils::GetIntersectPoint(p, {0, 0}, {10, 0}, {1, 0}, {5, 0}, 1));
    EXPECT_NEAR(p.x, 4, 1e-5);
    EXPECT_NEAR(p.y, 0, 1e-5);
    engine::Vector2 v{2, 1};
    // Turns v about (1, 1) by a quarter: relative to that centre (1, 0) becomes (0, 1), which is
    // (1, 2) again in the plane. The result is written into v.
    Utils::Rotate(v, {1, 1}, static_cast<float>(M_PI / 2));
    EXPECT_NEAR(v.x, 1, 1e-5);
    EXPECT_NEAR(v.y, 2, 1e-5);
    // 3 * 3 + 4 * 4 = 25; no root is taken.
    EXPECT_FLOAT_EQ(Utils::DistanceSquared({1, 2}, {4, 6}), 25);

    EXPECT_EQ(Utils::GetFishResId(1568), 1502);
    EXPECT_EQ(Utils::GetFishResId(1524), 1508);
    // An id that is not mapped to another comes back unchanged.
    EXPECT_EQ(Utils::GetFishResId(1501), 1501);
    // Text that is no number becomes 0 instead of being left out, so each result keeps the
    // position of its input.
    EXPECT_EQ(Utils::StrArr2IntArr({"1", "x", "-3", ""}), (std::vector<int>{1, 0, -3, 0}));
    EXPECT_EQ(Utils::GetCmdAction(nlohmann::json::parse(R"({"cmd":"room","result":{"action":"enter"}})")), "room_enter");
    // The action is appended only when it is a string; otherwise the command stands alone, and
    // JSON that is not an object gives an empty text.
    EXPECT_EQ(Utils::GetCmdAction(nlohmann::json::parse(R"({"cmd":"room","result":{"action":3}})")), "room");
    EXPECT_EQ(Utils::GetCmdAction(nlohmann::json::parse(R"([1])")), "");

    EXPECT_EQ(Progress::Fraction(0, 0), 0.0) << "a total of 0 reports 0";
    // The total comes first: 50 of 200.
    EXPECT_EQ(Progress::Fraction(200, 50), 0.25);

    // The web-view frame in device pixels.
    Utils::Platform platform;
    // Twice the 1136 x 640 canvas, so each canvas unit is 2 pixels. The canvas has its origin in
    // the middle, while the frame counts from the top left: the lower left quarter starts 320 * 2
    // = 640 pixels down and is 1136 x 640 in size.
    platform.displayMetrics = [] { return engine::Vector2{2272, 1280}; };
    Utils::InstallPlatform(platform);
    auto frame = Utils::GetWebViewFrame({-568, -320}, {0, 0});
    EXPECT_FLOAT_EQ(frame[0], 0);
    EXPECT_FLOAT_EQ(frame[1], 640);
    EXPECT_FLOAT_EQ(frame[2], 1136);
    EXPECT_FLOAT_EQ(frame[3], 640);
}

// The id is made on first use and then read back from PlayerPrefs, so it stays the same, whereas
// GenerateDeviceUUID makes a new one per call. InitLang takes a stored language first, then the
// platform's, and returns false when it has neither.
TEST_F(UtilsTextTest, DeviceIdAndLanguageAreStored) {
    const std::string id = Utils::GetDeviceUUID();
    EXPECT_EQ(id.size(), 32u);
    EXPECT_EQ(Utils::GetDeviceUUID(), id);
    EXPECT_EQ(engine::PlayerPrefs::GetString("device_uuid"), id);
    EXPECT_NE(Utils::GenerateDeviceUUID(), Utils::GenerateDeviceUUID());

    Global::lang = "CN";
    EXPECT_FALSE(Utils::InitLang());
    Utils::Platform platform;
    platform.langType = [] { return std::string("EN"); };
    Utils::InstallPlatform(platform);
    EXPECT_TRUE(Utils::InitLang());
    EXPECT_EQ(Utils::GetLang(), "EN");
    Utils::SetLang("TW");
    // Set back on purpose, so that the TW found below can only come from the stored choice and not
    // from SetLang itself.
    Global::lang = "CN";
    EXPECT_TRUE(Utils::InitLang()) << "the stored choice comes first";
    EXPECT_EQ(Global::lang, "TW");
    // Global::lang is static and would otherwise carry TW into later tests.
    Global::ResetSettings();
}

TEST_F(UtilsTextTest, AllFilesSkipsMetaFilesAndWalksFoldersAfterFiles) {
    namespace fs = std::filesystem;
    const fs::path root = fs::path(engine::Application::persistentDataPath()) / "walk";
    fs::create_directories(root / "sub");
    // The files are created out of order to show that the result is sorted. Each temporary stream
    // closes at the end of its statement, so the files are complete before the walk.
    for (const char* f : {"b.txt", "a.txt", "a.txt.meta", "sub/c.bin"}) std::ofstream(root / f) << "x";
    std::vector<std::string> list;
    Utils::GetAllFiles(root.string(), list);
    EXPECT_EQ(list, (std::vector<std::string>{(root / "a.txt").string(), (root / "b.txt").string(),
                                               (root / "sub" / "c.bin").string()}));
}

class UtilsNumberTest : public testing::ConfigFixture {};

TEST_F(UtilsNumberTest, NumberTexts) {
    // The en column holds a bare x, so the expected texts can only come from the zh column. The
    // override comes before InitQuietly so that these texts are the ones loaded.
    Override("ct_language_key",
             "key\tzh\ten\r\nstring_Xwan\t{0}万\tx\r\nstring_Xyi\t{0}亿\tx\r\nstring_Xtian2\t{0}天\tx\r\n");
    InitQuietly();
    // Below a million the number is grouped in full, then it is counted in 万 (10,000), and from
    // 100,000,000 in 亿: 123456789 / 100000000 gives 1.23. Needless decimals are dropped, and the
    // count itself is grouped, as in 1,000亿.
    struct Case {
        int64_t n;
        std::string formatNumber;
    } ladder[] = {
        {999, "999"},           {1000, "1,000"},           {999999, "999,999"},         {1000000, "100万"},
        {123456789, "1.23亿"}, {100000000, "1亿"},        {10000000000, "100亿"},      {100000000000, "1,000亿"},
        {-5, "-5"},
    };
    for (const auto& c : ladder) EXPECT_EQ(Utils::FormatNumber(c.n), c.formatNumber) << c.n;
    // For 9999 the first form cuts to 9K, the second keeps the fraction, and the third stays with
    // plain digits until 10000.
    struct Kmb {
        int64_t n;
        std::string km, floatKmb, intKmb;
    } kmb[] = {
        {999, "999", "999", "999"},
        {1500, "1K", "1.5K", "1500"},
        {9999, "9K", "9.999K", "9999"},
        {10000, "10K", "10K", "10K"},
        {10000000, "10M", "10M", "10M"},
        {10000000000, "10B", "10B", "10B"},
    };
    for (const auto& c : kmb) {
        EXPECT_EQ(Utils::FormatNumberToKM(c.n), c.km) << c.n;
        EXPECT_EQ(Utils::FormatNumberToFloatKMB(c.n), c.floatKmb) << c.n;
        EXPECT_EQ(Utils::FormatNumberToIntKMB(c.n), c.intKmb) << c.n;
    }
    EXPECT_EQ(Utils::Grouped(-1234567), "-1,234,567");
    // The magnitude of INT64_MIN does not fit into int64_t, so simply negating the number before
    // grouping would overflow.
    EXPECT_EQ(Utils::Grouped(INT64_MIN), "-9,223,372,036,854,775,808");
    EXPECT_EQ(Utils::FormatNumberReward(99999), "99999");
    EXPECT_EQ(Utils::FormatNumberReward(100000000), "1亿");
    EXPECT_EQ(Utils::FormatNumberReward(250000000), "2.5亿");
    EXPECT_EQ(Utils::FormatNumberWeaponMulti(2500000), "2万") << "millions, not ten-thousands";
    EXPECT_EQ(Utils::GetGainNumberStringWithWan(123456789), "12,345万");
    EXPECT_EQ(Utils::MoneyFormat(12345, 6), "12,345");
    // 123456789 / 10000 = 12345.6789, and the fraction is cut, not rounded.
    EXPECT_EQ(Utils::MoneyFormat(123456789, 6), "12,345万");
    EXPECT_EQ(Utils::MoneyFormat(12345678901, 6), "123亿");
    Utils::SetTickSourceForTesting([] { return int64_t{0}; });
    EXPECT_EQ(Utils::CalcLeftTime("172800"), "2天");
    // This fixture does not inherit the TearDown of UtilsTextTest, so the clock is given back by
    // hand.
    Utils::Reset();
}

TEST_F(UtilsNumberTest, PseudoItemsAndItemNames) {
    InitQuietly();
    auto diamond = Utils::GetItem("user:diamond");
    ASSERT_NE(diamond, nullptr);
    EXPECT_EQ(diamond->itemId, 102);
    EXPECT_EQ(diamond->icon, "icon_diamond");
    auto crystal = Utils::GetItem("item:random_crystal");
    ASSERT_NE(crystal, nullptr);
    EXPECT_EQ(crystal->itemId, 3511);
    EXPECT_EQ(crystal->icon, "icon_crystal");
    // A text of no known kind gives null, but one that starts with item: and cannot be read as an
    // item throws.
    EXPECT_EQ(Utils::GetItem("nothing"), nullptr);
    EXPECT_THROW(Utils::GetItem("item:1"), std::invalid_argument);
    EXPECT_THROW(Utils::GetItem("item:1x"), std::invalid_argument);
}

}  // namespace
}  // namespace fishing

namespace fishing {
namespace {

class UtilsSceneTest : public engine::testing::EngineTest {};

// Each step is the whole part of (to - from) / times, and the last value is the target itself, so
// 0 to 10 in 3 steps ends on 10, not 9. In the last row the distance is 2^64 - 1, too large for
// int64_t; half of it, 2^63 - 1, added to INT64_MIN gives -1.
TEST_F(UtilsSceneTest, RollingNumbersEndOnTheTarget) {
    struct Case {
        int64_t from, to;
        int times;
        std::vector<int64_t> values;
    } cases[] = {
        {0, 100, 4, {25, 50, 75, 100}},
        {0, 10, 3, {3, 6, 10}},
        {100, 0, 4, {75, 50, 25, 0}},
        {5, 9, 1, {9}},
        {5, 9, 0, {9}},  // not a valid roll: the target at once, no division by zero
        {INT64_MIN, INT64_MAX, 2, {-1, INT64_MAX}},
    };
    for (const auto& c : cases) EXPECT_EQ(Utils::RollNumberValues(c.from, c.to, c.times), c.values) << c.from << "->" << c.to;
}

// With false the first child stays, with true it goes too; the child named HandleWatch survives
// both, wherever it stands.
TEST_F(UtilsSceneTest, ClearChildrenKeepsTheFirstAndTheHandleWatch) {
    auto* root = engine::GameObject::Create("root");
    for (const char* n : {"a", "HandleWatch", "b", "c"}) engine::GameObject::Create(n)->transform()->SetParent(root->transform());
    Utils::ClearChildren(root, false);
    // A frame passes before the children are counted, so that the removals have taken effect.
    Frames(1);
    std::vector<std::string> left;
    for (size_t i = 0; i < root->transform()->childCount(); ++i) left.push_back(root->transform()->GetChild(i)->gameObject()->name());
    EXPECT_EQ(left, (std::vector<std::string>{"a", "HandleWatch"}));
    Utils::ClearChildren(root, true);
    Frames(1);
    ASSERT_EQ(root->transform()->childCount(), 1u);
    EXPECT_EQ(root->transform()->GetChild(0)->gameObject()->name(), "HandleWatch");
    EXPECT_FALSE(Utils::IsDestroy(root));
    EXPECT_TRUE(Utils::IsDestroy(nullptr));

    Utils::Convert2UINode(root, true, true, false);
    EXPECT_EQ(root->layer, engine::LayerMask::kUI);
    EXPECT_EQ(root->transform()->GetChild(0)->gameObject()->layer, engine::LayerMask::kUI);
    EXPECT_NE(root->GetComponent<SortingNode>(), nullptr);
    EXPECT_FLOAT_EQ(root->transform()->localScale().x, 100);
}

}  // namespace
}  // namespace fishing
