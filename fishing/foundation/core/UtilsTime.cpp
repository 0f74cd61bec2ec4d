// Clocks, the server offset, and the date and countdown texts. Stamps are true UTC seconds;
// local fields come from the C library's zone rules for that very instant, so a zone whose
// offset differs from its 1970 offset (summer time, zone moves) gives the right local date.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "fishing/foundation/config/Config.h"
#include "fishing/foundation/core/Utils.h"
#include "platform/storage/PlayerPrefs.h"

namespace fishing {

namespace {

// Rounds down, also before 1970: -1 ms gives -((1 + 999) / 1000) = -1 and -1000 ms gives -1. Plain
// division would put -1 ms into second 0, as it cuts toward zero.
int64_t NowSeconds() {
    const int64_t ms = Utils::Tick();
    return ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
}

// The C library returns null when the year does not fit the calendar fields. Throwing there keeps
// callers from formatting the zeroed struct as a date. The _r form fills the caller's own buffer,
// so two results can be held side by side, as the range texts do.
std::tm Local(int64_t stamp) {
    const time_t t = static_cast<time_t>(stamp);
    std::tm out{};
    if (!localtime_r(&t, &out)) throw std::invalid_argument("Utils: a stamp out of the calendar's range");
    return out;
}

std::tm Utc(int64_t stamp) {
    const time_t t = static_cast<time_t>(stamp);
    std::tm out{};
    if (!gmtime_r(&t, &out)) throw std::invalid_argument("Utils: a stamp out of the calendar's range");
    return out;
}

// n with at least width digits, the sign in front (as "D2" writes -5: "-05").
std::string D(int64_t n, int width) {
    // The magnitude is taken in unsigned arithmetic, because negating the smallest int64_t would
    // overflow. Width counts digits only: -5 at width 2 becomes "5", then "05", then "-05". Longer
    // numbers are never cut.
    const bool negative = n < 0;
    const uint64_t u = negative ? 0 - static_cast<uint64_t>(n) : static_cast<uint64_t>(n);
    std::string digits = std::to_string(u);
    if (digits.size() < static_cast<size_t>(width)) digits.insert(0, width - digits.size(), '0');
    return negative ? "-" + digits : digits;
}

// Reads exactly count decimal digits and throws on a sign or a space, which a library parse might
// let through. The length is tested first, so the loop stays inside the text.
int Digits(const std::string& text, size_t pos, size_t count) {
    if (pos + count > text.size()) throw std::invalid_argument("Utils: a date text is too short: " + text);
    int value = 0;
    for (size_t i = pos; i < pos + count; ++i) {
        const char c = text[i];
        if (c < '0' || c > '9') throw std::invalid_argument("Utils: not a date text: " + text);
        value = value * 10 + (c - '0');
    }
    return value;
}

bool ValidDate(int y, int m, int d) {
    // The month must be tested before it indexes kDays below.
    if (y < 1 || m < 1 || m > 12 || d < 1) return false;
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Gregorian rule: 2024 and 2000 are leap years, 1900 is not.
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return d <= kDays[m - 1] + (m == 2 && leap ? 1 : 0);
}

// "yyyy-MM-dd HH:mm:ss" in local time, as a UTC stamp.
int64_t ParseLocal(const std::string& text) {
    // The size test comes first, so the fixed positions after it exist. The digit groups between
    // the separators are checked by Digits.
    if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != ' ' || text[13] != ':' ||
        text[16] != ':')
        throw std::invalid_argument("Utils: not a \"yyyy-MM-dd HH:mm:ss\" text: " + text);
    std::tm t{};
    t.tm_year = Digits(text, 0, 4) - 1900;
    t.tm_mon = Digits(text, 5, 2) - 1;
    t.tm_mday = Digits(text, 8, 2);
    t.tm_hour = Digits(text, 11, 2);
    t.tm_min = Digits(text, 14, 2);
    t.tm_sec = Digits(text, 17, 2);
    // mktime would silently normalise bad fields, turning February 30 into a day in March, so they
    // are refused before the call. Digits cannot return a negative number, so the clock fields
    // need only upper bounds.
    if (!ValidDate(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday) || t.tm_hour > 23 || t.tm_min > 59 || t.tm_sec > 59)
        throw std::invalid_argument("Utils: not a date: " + text);
    t.tm_isdst = -1;  // the zone decides whether summer time applies at that local time
    return static_cast<int64_t>(mktime(&t));
}

int64_t ParseInteger(const std::string& text) {
    int64_t v = 0;
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, v);
    // from_chars stops at the first character it cannot use, so p must have reached the end: "12a"
    // is refused, and so are a leading space or plus sign. A number beyond int64_t sets ec and
    // throws as well.
    if (ec != std::errc() || p != end || text.empty()) throw std::invalid_argument("Utils: not an integer: " + text);
    return v;
}

// Hours are not wrapped into days: 90000 s gives "25:00:00". Callers pass no negative value, since
// the remainders would each carry their own sign.
std::string Hms(int64_t s) { return D(s / 3600, 2) + ":" + D(s / 60 % 60, 2) + ":" + D(s % 60, 2); }

}  // namespace

int64_t Utils::GetCurrentTimeTicks() { return NowSeconds(); }
int64_t Utils::GetTimeStamp() { return NowSeconds(); }
int64_t Utils::GetTimeStampMs() { return Tick(); }
std::string Utils::GetTimeStampStr() { return std::to_string(GetTimeStamp()); }

// The overloads differ in zone: a number gives UTC fields, a decimal text gives local ones.
std::tm Utils::GetDateTime(int64_t stamp) { return Utc(stamp); }
std::tm Utils::GetDateTime(const std::string& stamp) { return Local(ParseInteger(stamp)); }
std::tm Utils::Timestamp2Date(int64_t stamp) { return Local(stamp); }

void Utils::SetServerTime(double serverNow) {
    // Stores server minus local time in milliseconds, to be added to Tick later. With serverNow
    // 1000.5 and Tick at 998000 the offset is 1000500 - 998000 = 2500. The product is formed
    // before the cast, so fractions of a second survive.
    timeDifferences = static_cast<int64_t>(serverNow * 1000) - Tick();
}

void Utils::SetServerTime(double serverNow, double serverStart) {
    SetServerTime(serverNow);
    // A start of zero or less leaves the earlier serverStartTime in place.
    if (serverStart > 0) serverStartTime = static_cast<int64_t>(serverStart * 1000);
}

int64_t Utils::GetServerNowTime() { return Tick() + timeDifferences; }

std::tm Utils::GetServerDateTime() {
    const int64_t ms = GetServerNowTime();
    // Rounds down to whole seconds as NowSeconds does, but after the server offset is added.
    return Local(ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000));
}

std::string Utils::CalcCountdown(const std::string& endTime) {
    // Measured against NowSeconds, so the offset from SetServerTime plays no part here.
    const int64_t s = ParseLocal(endTime) - NowSeconds();
    if (s <= 0) return "";
    // Only the hours need the modulus by 24, as the days are written separately: 93784 s gives
    // "1天02:03:04".
    return std::to_string(s / 86400) + "天" + D(s / 3600 % 24, 2) + ":" + D(s / 60 % 60, 2) + ":" + D(s % 60, 2);
}

std::string Utils::CalcDayLeft(const std::string& startTime, int week) {
    // The cast widens week before the multiplication, which would otherwise be done in int.
    const int64_t end = ParseLocal(startTime) + static_cast<int64_t>(week) * 7 * 86400;
    const int64_t left = end - NowSeconds();
    if (left <= 0) return "";
    // Rounds up, so a started day counts as a whole one: 1 s and 86400 s left both give 1, 86401 s
    // gives 2.
    return Config::StrFormat("{0}天", {engine::Value((left + 86399) / 86400)});
}

std::string Utils::CalcLeftTime(const std::string& endStamp) {
    const int64_t s = ParseInteger(endStamp) - NowSeconds();
    if (s <= 0) return "";
    // Days are rounded down here, unlike in CalcDayLeft: 172799 s gives 1. From 86399 s downward
    // the clock text with its leading line break takes over, "\n23:59:59".
    if (s >= 86400) return Config::StrFormat("string_Xtian2", {engine::Value(s / 86400)});
    return "\n" + Hms(s);
}

std::string Utils::FormatDate(const std::string& start, const std::string& end) {
    auto part = [](const std::string& t) {
        // substr(11, 5) needs 16 characters; seconds after them are ignored. Month and day pass
        // through an integer and lose their leading zero, so "2024-03-05 09:30" becomes
        // "3月5日09:30".
        if (t.size() < 16) throw std::invalid_argument("Utils: not a \"yyyy-MM-dd HH:mm\" text: " + t);
        return std::to_string(Digits(t, 5, 2)) + "月" + std::to_string(Digits(t, 8, 2)) + "日" + t.substr(11, 5);
    };
    return part(start) + "-" + part(end);
}

std::string Utils::Timestamp2Date(int64_t startStamp, int64_t endStamp) {
    const std::tm a = Local(startStamp), b = Local(endStamp);
    // tm_mon counts from 0, hence the + 1. Unlike FormatDate, month and day keep two digits, and
    // the year is left out even when the two stamps lie in different years.
    return D(a.tm_mon + 1, 2) + "月" + D(a.tm_mday, 2) + "日-" + D(b.tm_mon + 1, 2) + "月" + D(b.tm_mday, 2) + "日";
}

std::string Utils::SetStampToDay(int64_t stamp) {
    const std::tm t = Local(stamp);
    // Fixed widths make the texts sort by date for four-digit years, for example "20240305".
    return D(t.tm_year + 1900, 4) + D(t.tm_mon + 1, 2) + D(t.tm_mday, 2);
}

std::string Utils::SetStampToDayWithRi(int64_t stamp) {
    const std::tm t = Local(stamp);
    return D(t.tm_year + 1900, 4) + "年" + D(t.tm_mon + 1, 2) + "月" + D(t.tm_mday, 2) + "日";
}

std::string Utils::Timestamp2Range(int64_t startStamp, int64_t endStamp) {
    const std::tm a = Local(startStamp), b = Local(endStamp);
    return D(a.tm_year + 1900, 4) + "." + D(a.tm_mon + 1, 2) + "." + D(a.tm_mday, 2) + "-" + D(b.tm_year + 1900, 4) +
           "." + D(b.tm_mon + 1, 2) + "." + D(b.tm_mday, 2);
}

std::string Utils::FormatCountdown(int64_t seconds) {
    // An expired countdown shows zeros, where CalcCountdown and CalcLeftTime return an empty text.
    if (seconds < 0) return "00:00:00";
    return Hms(seconds);
}

// Minutes run on past the hour: 3725 s gives "62:05".
std::string Utils::FormatTime(int seconds) { return D(seconds / 60, 2) + ":" + D(seconds % 60, 2); }

std::string Utils::FormatCountdown2(int64_t s) {
    // A unit counts only when what remains exceeds its length: 3600 s is "60m:0s".
    int64_t r = s;
    // Each unit is taken from what the larger ones left over. 90061 s leaves 3661 after one day,
    // 61 after one hour and 1 after one minute, giving "1d:1h:1m" with the second dropped. Exactly
    // 86400 s is not a day yet and gives "24h:0m".
    const int64_t d = r > 86400 ? r / 86400 : 0;
    r -= d * 86400;
    const int64_t h = r > 3600 ? r / 3600 : 0;
    r -= h * 3600;
    const int64_t m = r > 60 ? r / 60 : 0;
    r -= m * 60;
    const std::string dt = std::to_string(d) + "d", ht = std::to_string(h) + "h", mt = std::to_string(m) + "m",
                      st = std::to_string(r) + "s";
    if (d > 0) return dt + ":" + ht + ":" + mt;
    if (h > 0) return ht + ":" + mt;
    if (m > 0) return mt + ":" + st;
    return st;
}

bool Utils::GetWarcraftTipSign(const std::string& name) {
    const std::tm t = Local(NowSeconds());
    // One key per name and local calendar day, such as "2024/3/5_name", so the answer turns true
    // again after local midnight. Changing this format would make today's stored marks unfindable.
    const std::string key = std::to_string(t.tm_year + 1900) + "/" + std::to_string(t.tm_mon + 1) + "/" +
                            std::to_string(t.tm_mday) + "_" + name;
    if (!engine::PlayerPrefs::GetString(key).empty()) return false;
    // Only the presence of a non-empty value is tested, so the text itself carries no time. The
    // mark is set by asking: a second call on the same day returns false.
    engine::PlayerPrefs::SetString(key, "nowTime");
    return true;
}

}  // namespace fishing
