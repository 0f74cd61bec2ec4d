// Number texts and item lookups by name.
#include <charconv>
#include <stdexcept>

#include "fishing/foundation/config/Config.h"
#include "fishing/foundation/config/ConfigRecords.h"
#include "fishing/foundation/core/Utils.h"

namespace fishing {

namespace {

std::string Wan(const engine::Value& v) { return Config::StrFormat("string_Xwan", {v}); }
std::string Yi(const engine::Value& v) { return Config::StrFormat("string_Xyi", {v}); }

// The shortest text of n / 10^8 as a double, cut to four characters (1e8 gives "1").
std::string YiQuotient(int64_t n) {
    char buf[64];
    auto [p, ec] = std::to_chars(buf, buf + sizeof buf, static_cast<double>(n) / 100000000.0);
    std::string text(buf, ec == std::errc() ? p : buf);
    return text.substr(0, 4);
}

std::string ShortFloat(float f) {
    char buf[64];
    auto [p, ec] = std::to_chars(buf, buf + sizeof buf, f);
    return std::string(buf, ec == std::errc() ? p : buf);
}

}  // namespace

std::string Utils::Grouped(int64_t n) {
    const bool negative = n < 0;
    const std::string digits = std::to_string(negative ? 0 - static_cast<uint64_t>(n) : static_cast<uint64_t>(n));
    std::string out;
    out.reserve(digits.size() + digits.size() / 3 + 1);
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out.push_back(',');
        out.push_back(digits[i]);
    }
    return negative ? "-" + out : out;
}

std::string Utils::MoneyFormat(int64_t money, int minLength) {
    const int64_t length = static_cast<int64_t>(std::to_string(money).size());
    if (length < minLength) return Grouped(money);
    if (length < static_cast<int64_t>(minLength) + 4) return Wan(Grouped(money / 10000));
    return Yi(Grouped(money / 100000000));
}

std::string Utils::FormatNumberToKM(int64_t n) {
    if (n < 1000) return std::to_string(n);
    if (n < 1000000) return std::to_string(n / 1000) + "K";
    if (n < 1000000000) return std::to_string(n / 1000000) + "M";
    return std::to_string(n / 1000000000) + "B";
}

std::string Utils::FormatNumberToFloatKMB(int64_t n) {
    if (n < 1000) return std::to_string(n);
    if (n < 1000000) return ShortFloat(static_cast<float>(n) / 1000.0f) + "K";
    if (n < 1000000000) return ShortFloat(static_cast<float>(n) / 1000000.0f) + "M";
    return ShortFloat(static_cast<float>(n) / 1000000000.0f) + "B";
}

std::string Utils::FormatNumberToIntKMB(int64_t n) {
    if (n < 10000) return std::to_string(n);
    if (n < 10000000) return std::to_string(n / 1000) + "K";
    if (n < 10000000000) return std::to_string(n / 1000000) + "M";
    return std::to_string(n / 1000000000) + "B";
}

std::string Utils::FormatNumber(int64_t n) {
    if (n <= 999) return std::to_string(n);
    if (n <= 999999) return Grouped(n);
    if (n <= 99999999) return Wan(engine::Value(n / 10000));
    if (n <= 9999999999) return Yi(YiQuotient(n));
    if (n <= 99999999999) return Yi(engine::Value(n / 100000000));
    return Yi(Grouped(n / 100000000));
}

std::string Utils::GetGainNumberStringWithWan(int64_t n) {
    if (n < 10000) return std::to_string(n);
    return Wan(Grouped(n / 10000));
}

std::string Utils::FormatNumberReward(int64_t n) {
    if (n < 100000) return std::to_string(n);
    if (n <= 99999999) return Wan(engine::Value(n / 10000));
    if (n <= 9999999999) return Yi(YiQuotient(n));
    return Yi(engine::Value(n / 100000000));
}

std::string Utils::FormatNumberWeaponMulti(int64_t n) {
    if (n < 1000000) return std::to_string(n);
    return Wan(engine::Value(n / 1000000));
}

const std::unordered_map<int, int>& Utils::dic() {
    static const std::unordered_map<int, int> aliases = {
        {1513, 1502}, {1519, 1502}, {1568, 1502}, {1514, 1503}, {1520, 1503}, {1569, 1503},
        {1515, 1504}, {1521, 1504}, {1570, 1504}, {1516, 1505}, {1522, 1505}, {1517, 1506},
        {1523, 1506}, {1571, 1506}, {1518, 1508}, {1524, 1508},
    };
    return aliases;
}

int Utils::GetFishResId(int resId) {
    auto it = dic().find(resId);
    return it == dic().end() ? resId : it->second;
}

std::shared_ptr<records::Item> Utils::GetItem(const std::string& name) {
    struct Pseudo {
        const char* name;
        int id;
        const char* icon;
        const char* nameKey;
        const char* descKey;
    };
    static constexpr Pseudo kPseudo[] = {
        {"user:diamond", 102, "icon_diamond", "string_zuanshi", "string_zuanshi"},
        {"user:chip", 101, "icon_gold", "string_jinbi", "string_jinbi"},
        {"item:random_crystal", 3511, "icon_crystal", "string_suijishuijing", "string_suijishuijingmiaoshu"},
    };
    for (const auto& p : kPseudo) {
        if (name != p.name) continue;
        auto item = std::make_shared<records::Item>();
        item->itemId = p.id;
        item->icon = p.icon;
        item->itemName = Config::Str(p.nameKey);
        item->itemDesc = Config::Str(p.descKey);
        return item;
    }
    if (name.starts_with("item:1")) {
        const std::string rest = name.substr(6);
        int id = 0;
        auto [ptr, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), id);
        if (rest.empty() || ec != std::errc() || ptr != rest.data() + rest.size())
            throw std::invalid_argument("Utils.GetItem: not an item id in \"" + name + "\"");
        return id > 0 ? Config::GetItem(id) : nullptr;
    }
    return nullptr;
}

}  // namespace fishing
