// The lookups of the fish, item, quest, scene and public-settings tables.
#include <nlohmann/json.hpp>

#include "fishing/foundation/config/CellConvert.h"
#include "fishing/foundation/config/Config.h"
#include "fishing/foundation/core/GameLogger.h"
#include "services/codec/JsonUtility.h"

namespace fishing {
namespace {

// a + b as the 32-bit sum wraps, without overflowing.
int32_t Add32(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b)); }

// substr clamps its length to the text, so a name shorter than the prefix compares unequal instead
// of throwing: "ite" against "item:" is false.
bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// The int after a name's prefix ("item:1..." reads from its seventh character on); a text that
// is not one throws, as a malformed name is the caller's error.
int32_t NameNumber(std::string_view name, size_t from) {
    // from may equal the name's length, which hands an empty text to TryInt; past the end, substr
    // throws std::out_of_range before the message below is built. The callers test the prefix
    // first, so from is never beyond the end there.
    if (auto v = cell::TryInt(name.substr(from))) return *v;
    throw std::invalid_argument("the item name \"" + std::string(name) + "\" has no number after its prefix");
}

// A field of a looked-up record; the field's empty value when there is no record.
template <class R, class F>
F FieldOf(const R* record, F R::*field) {
    // F{} is 0 for numbers, so a caller of the numeric getters below cannot tell a missing row
    // from a row that holds 0. Where that matters, fetch the record and test its pointer.
    return record ? record->*field : F{};
}
// Unlike FieldOf, this keeps a missing record (nullopt) apart from a record whose text is empty
// (an engaged, empty string).
template <class R>
std::optional<std::string> OptionalFieldOf(const R* record, std::string R::*field) {
    return record ? std::optional(record->*field) : std::nullopt;
}

}  // namespace

// ---- fish, weapons, skills, boss effects ----

Config::Fish* Config::GetFish(int32_t id) { return inst().fishes.Find(id); }
// The getters of single fields look the row up again on each call. Code that needs several fields
// of one row can fetch the record once and test it for null.
float Config::GetFishPriority(int32_t id) { return FieldOf(GetFish(id), &Fish::priority); }
float Config::GetFishEffectPriority(int32_t id) { return FieldOf(GetFish(id), &Fish::effectPriority); }
Config::FishFrame* Config::GetFishFrame(int32_t id) { return inst().fishFrames.Find(id); }
// The result points at the list inside the fish's frame record, so it is usable only as long as
// that record lives. Null means there is no frame row; an empty list means the row exists without
// frames.
const std::vector<int32_t>* Config::NormalFrames(int32_t id) {
    auto* f = GetFishFrame(id);
    return f ? &f->normalFrames : nullptr;
}
const std::vector<int32_t>* Config::CatchFrames(int32_t id) {
    auto* f = GetFishFrame(id);
    return f ? &f->catchFrames : nullptr;
}
Config::Weapon* Config::GetWeapon(int32_t id) { return inst().weapons.Find(id); }
int64_t Config::GetWeaponCost(int32_t id) { return FieldOf(GetWeapon(id), &Weapon::weaponCost); }
int32_t Config::GetWeaponSpeed(int32_t id) { return FieldOf(GetWeapon(id), &Weapon::bulletSpeed); }
// The stored weaponName goes through Str before it is returned, so the result need not equal the
// field. A missing weapon gives an empty text and Str is not called.
std::string Config::GetWeaponName(int32_t id) {
    auto* w = GetWeapon(id);
    return w ? Str(w->weaponName) : std::string();
}
int32_t Config::GetWeaponAddition(int32_t id) { return FieldOf(GetWeapon(id), &Weapon::addition); }
Config::WeaponUnlock* Config::GetWeaponUnlock(int32_t id) { return inst().weaponUnlocks.Find(id); }
Config::WeaponForge* Config::GetWeaponForge(int32_t id) { return inst().weaponForges.Find(id); }
Config::Forge* Config::GetForge(int32_t id) { return inst().forges.Find(id); }
Config::Skill* Config::GetSkill(int32_t id) { return inst().skills.Find(id); }
int32_t Config::GetSkillCost(int32_t id) { return FieldOf(GetSkill(id), &Skill::cost); }
int32_t Config::GetSkillWeapon(int32_t id) { return FieldOf(GetSkill(id), &Skill::weaponId); }
Config::ConfigBossEffect* Config::GetConfigBossEffect(int32_t rank) { return inst().configBossEffectDic.Find(rank); }

// The converted ids are appended after whatever list already holds, in the order of strs. A caller
// that reuses a list must clear it first, and repeated ids stay repeated.
void Config::GetDropItemId(const std::vector<std::string>& strs, std::vector<int32_t>& list) {
    for (const auto& s : strs) list.push_back(cell::Int(s));
}

// ---- items, shop, lottery ----

std::shared_ptr<Config::Item> Config::GetItem(int32_t itemId) {
    // The two currencies are tested before the table, so a table row with either id is not what
    // this returns. Their records are built here with only the id, the icon and one text used for
    // both name and description; the remaining fields keep their initial values, such as maxNumber
    // 0.
    if (itemId == kDiamond || itemId == kGold) {
        // A fresh record is made per call, so a change to it is not seen by later callers. For
        // other ids the pointer from FindShared shares ownership of the table's own record, and a
        // change there is seen by everyone who reads the table.
        auto item = std::make_shared<Item>();
        item->itemId = itemId;
        item->icon = itemId == kDiamond ? "icon_diamond" : "icon_gold";
        item->itemName = item->itemDesc = Str(itemId == kDiamond ? "string_zuanshi" : "string_jinbi");
        return item;
    }
    return inst().items.FindShared(itemId);
}

// The order is the reverse of GetItem: a table row wins, and the built-in currency icons serve
// only when the table has no row for the id. nullopt means the id is unknown, while a row with an
// empty icon gives an empty string.
std::optional<std::string> Config::GetItemIcon(int32_t itemId) {
    if (auto* item = inst().items.Find(itemId)) return item->icon;
    if (itemId == kGold) return "icon_gold";
    if (itemId == kDiamond) return "icon_diamond";
    return std::nullopt;
}

namespace {

// Resolves an item's name to a row and returns the text member that field selects. The "user:"
// names return a fixed icon whichever member was asked for, so GetItemBigIcon and GetItemIcon
// agree on them. A number without a row gives an empty string.
std::string ItemIconByName(std::string_view name, std::string Config::Item::*field) {
    if (name.empty()) return {};
    if (name == "user:chip") return "icon_gold";
    if (name == "user:diamond") return "icon_diamond";
    if (name == "user:medal" || name == "user:coupon") return "icon_medal";
    int32_t id;
    // Names carry the item id plus 10000, and the two accepted spellings undo that differently.
    // "item:12345" drops the leading 1 by reading from position 6 and gives 2345; the plain number
    // "12345" gives 12345 - 10000 = 2345. The first way matches the second only when four digits
    // follow the 1: "item:1234" gives 234.
    if (StartsWith(name, "item:1")) id = NameNumber(name, 6);
    else if (auto n = cell::TryInt(name)) id = Add32(*n, -10000);
    else return {};
    auto* item = Config::inst().items.Find(id);
    return item ? item->*field : std::string();
}

}  // namespace

std::string Config::GetItemIcon(std::string_view name) { return ItemIconByName(name, &Item::icon); }
std::string Config::GetItemBigIcon(std::string_view name) { return ItemIconByName(name, &Item::bigIcon); }

// Follows the same name rules as ItemIconByName but returns the id without looking it up, so a
// result does not prove that the items table has such a row. The "user:" names and the two special
// names have fixed ids. Text that fits no rule gives 0, yet "item:1" followed by something other
// than a number throws.
int32_t Config::GetItemId(std::string_view name) {
    if (name == "user:chip") return 101;
    if (name == "user:diamond") return 102;
    if (name == "user:medal" || name == "user:coupon") return 103;
    if (name == "user:conch") return 104;
    if (StartsWith(name, "item:1")) return NameNumber(name, 6);
    if (name == "gangzhu") return 3588;
    // This name is still reachable after the prefix test above, because "item:a" does not start
    // with "item:1".
    if (name == "item:all_privilege") return 959595;
    // The subtraction wraps, so a number near the bottom of the 32-bit range comes out large and
    // positive instead of overflowing. Numbers below 10000 give a negative id: "500" becomes
    // -9500.
    if (auto n = cell::TryInt(name)) return Add32(*n, -10000);
    return 0;
}

// The item record has no column for serve_id, so loading a row leaves it 0. A 0 here can therefore
// mean no row or a field that nothing has assigned.
int32_t Config::GetServeId(int32_t itemId) { return FieldOf(inst().items.Find(itemId), &Item::serve_id); }

// Walks the whole items table and compares the exact icon text. If several items share an icon,
// the first one met in the table's iteration order wins; 0 means no match. The cost grows with the
// table, so keep the result rather than asking repeatedly.
int32_t Config::GetItemIdByIcon(std::string_view icon) {
    for (const auto& [id, item] : inst().items)
        if (item->icon == icon) return id;
    return 0;
}

// The warning does not replace the null check: the result is still null for an unknown id. The box
// and fragment lookups below behave the same way, and each miss logs again.
Config::ItemTable* Config::GetItemTable(int32_t itemId) {
    auto* t = inst().itemsTables.Find(itemId);
    if (!t) GameLogger::LogWarning("Not found item id : " + std::to_string(itemId));
    return t;
}

Config::ItemBoxTable* Config::GetItemBoxTable(int32_t itemId) {
    auto* t = inst().itemBoxTables.Find(itemId);
    if (!t) GameLogger::LogWarning("Not found item box id : " + std::to_string(itemId));
    return t;
}

Config::ItemFragmentTable* Config::GetItemFragmentTable(int32_t itemId) {
    auto* t = inst().itemFragmentTables.Find(itemId);
    if (!t) GameLogger::LogWarning("Not found item fragment id : " + std::to_string(itemId));
    return t;
}

// Goes from a fragment to the item it builds, straight from the fragment's row. A missing row
// gives 0 without a log line, unlike GetItemFragmentTable.
int32_t Config::FragmentID2ItemID(int32_t fragmentID) {
    return FieldOf(inst().itemFragmentTables.Find(fragmentID), &ItemFragmentTable::targetItemID);
}

// The opposite direction of FragmentID2ItemID. It reads a separate map from item to fragment, so
// that map has to be filled, and refilled when the fragment rows change, for the two directions to
// agree. A miss is logged as an error and gives 0.
int32_t Config::ItemID2FragmentID(int32_t itemID) {
    if (auto* id = inst().itemIDMapFragmentIDCache.Find(itemID)) return *id;
    GameLogger::LogError("Not found item fragment : " + std::to_string(itemID));
    return 0;
}

// For callers that expect some items to have no fragment: the same map and the same 0, without the
// error line.
int32_t Config::ItemID2FragmentIDNoError(int32_t itemID) {
    auto* id = inst().itemIDMapFragmentIDCache.Find(itemID);
    return id ? *id : 0;
}

// Here the number is read from position 5, so the leading 1 stays: "item:12345" looks up 12345. If
// that maps to 12400 the result is "item:12400". A name without the "item:" prefix or without a
// mapping gives nullopt, but "item:" followed by text that is not a number throws.
std::optional<std::string> Config::GetFragmentItemName(std::string_view name) {
    if (!StartsWith(name, "item:")) return std::nullopt;
    auto* mapped = inst().fragmentMap.Find(NameNumber(name, 5));
    if (!mapped) return std::nullopt;
    return "item:" + std::to_string(*mapped);
}

// fragmentMap holds the larger numbers used in names, so the id is shifted up for the lookup and
// the result shifted back: 2345 looks up 12345, and a mapping to 12400 returns 2400. An id without
// a mapping is returned unchanged, so the caller cannot see the miss.
int32_t Config::FragmentId2ArtifaceId(int32_t fragmentId) {
    auto* mapped = inst().fragmentMap.Find(Add32(fragmentId, 10000));
    return mapped ? Add32(*mapped, -10000) : fragmentId;
}

Config::ConfigShop* Config::GetStoreConfig(int32_t goodsId) { return inst().storeConfigs.Find(goodsId); }

// Returns the goods id of the first row of shop type 4 whose number covers coupon, in the table's
// iteration order. With rows of 10, 50 and 100 met in that order, a coupon of 30 picks the row of
// 50. The rows are not compared with each other for the closest fit, so their order matters; 0
// means none is large enough.
int32_t Config::GetInnerId(int64_t coupon) {
    for (const auto& [id, shop] : inst().storeConfigs)
        if (shop->shop_type == 4 && shop->number >= coupon) return shop->goods_id;
    return 0;
}

Config::ProductConf* Config::GetProduct(const std::string& productId) { return inst().products.Find(productId); }

namespace {

// "prize1" to "prize6" as 1 to 6; 0 for anything else.
int PrizeIndex(std::string_view index) {
    // The length is tested before index[5] is read, which keeps that access in range and also
    // rejects "prize10", whose first six characters would otherwise pass as prize 1.
    if (index.size() == 6 && StartsWith(index, "prize") && index[5] >= '1' && index[5] <= '6') return index[5] - '0';
    return 0;
}

// The prize id, number and icon named by an index, or 0 / "" for no lottery or another index.
template <class L>
auto PrizeId(const L* l, std::string_view index) {
    // Works for both lottery record types because they spell their prize members alike. "prize3"
    // gives i = 3 and picks ids[2]. The decltype expressions do not evaluate l, so naming its
    // members is fine even when l is null.
    const int i = PrizeIndex(index);
    if (!l || !i) return decltype(l->prize1){};
    const decltype(l->prize1) ids[] = {l->prize1, l->prize2, l->prize3, l->prize4, l->prize5, l->prize6};
    return ids[i - 1];
}
template <class L>
auto PrizeNumber(const L* l, std::string_view index) {
    // The return type follows the record: 64-bit for Lottery and 32-bit for LotteryUnion. The
    // array's order must match the prize numbers, since i - 1 is the only link between them.
    const int i = PrizeIndex(index);
    if (!l || !i) return decltype(l->prize1_number){};
    const decltype(l->prize1_number) n[] = {l->prize1_number, l->prize2_number, l->prize3_number,
                                            l->prize4_number, l->prize5_number, l->prize6_number};
    return n[i - 1];
}
template <class L>
std::string PrizeIcon(const L* l, std::string_view index) {
    const int i = PrizeIndex(index);
    if (!l || !i) return {};
    // The array holds pointers, so just the chosen icon is copied on return and not the six
    // strings.
    const std::string* icons[] = {&l->prize1_icon, &l->prize2_icon, &l->prize3_icon,
                                  &l->prize4_icon, &l->prize5_icon, &l->prize6_icon};
    return *icons[i - 1];
}
template <class L>
auto Threshold(const L* l) {
    return l ? l->threshold : decltype(l->threshold){};
}

}  // namespace

Config::Lottery* Config::GetLottery(int32_t id) { return inst().lotterys.Find(id); }
int64_t Config::GetLotteryThreshold(int32_t id) { return Threshold(GetLottery(id)); }
int32_t Config::GetLotterPrize(int32_t id, std::string_view index) { return PrizeId(GetLottery(id), index); }
int64_t Config::GetLotteryPrizeNum(int32_t id, std::string_view index) { return PrizeNumber(GetLottery(id), index); }
std::string Config::GetLotteryPrizeIcon(int32_t id, std::string_view index) { return PrizeIcon(GetLottery(id), index); }
Config::LotteryUnion* Config::GetLotteryUnion(int32_t id) { return inst().lotteryUnions.Find(id); }
int32_t Config::GetLotteryUnionThreshold(int32_t id) { return Threshold(GetLotteryUnion(id)); }
int32_t Config::GetLotteryUnionPrize(int32_t id, std::string_view index) { return PrizeId(GetLotteryUnion(id), index); }
int32_t Config::GetLotteryUnionPrizeNum(int32_t id, std::string_view index) {
    return PrizeNumber(GetLotteryUnion(id), index);
}
std::string Config::GetLotteryUnionPrizeIcon(int32_t id, std::string_view index) {
    return PrizeIcon(GetLotteryUnion(id), index);
}
Config::ConfigTurnTable* Config::GetTurnTable(int32_t index) { return inst().turnTable.Find(index); }
Config::MoneyTree* Config::GetMoneyTree(int32_t id) { return inst().moneyTree.Find(id); }
Config::ConfigCardSys* Config::GetCardSys(int32_t id) { return inst().configCardSys.Find(id); }
Config::ConfigCardSysInfo* Config::GetCardSysInfo(int32_t id) { return inst().configCardSysInfo.Find(id); }

// ---- quests, tasks, events, old achievements ----

Config::ConfigMatchTask* Config::GetMatchTask(int32_t index) { return inst().matchTask.Find(index); }
Config::DailyQuest* Config::GetDailyQuest(int32_t id) { return inst().DailyQuests.Find(id); }
Config::DailyQuestLucky* Config::GetDailyQuestLucky(int32_t id) { return inst().DailyQuestLuckys.Find(id); }
Config::DailyQuestReward* Config::GetDailyQuestReward(int32_t lvl) { return inst().DailyQuestRewards.Find(lvl); }
Config::DuanWuTask* Config::GetDuanWuTask(int32_t id) { return inst().DuanWuTasks.Find(id); }
Config::NewbieTaskConfig* Config::GetNewbieTask(int32_t id) { return inst().newbieTaskConfig.Find(id); }
Config::NewShare* Config::GetNewShare(int32_t id) { return inst().NewShares.Find(id); }
Config::RebateTask* Config::GetRebateTask(int32_t id) { return inst().rebateTasks.Find(id); }
// A missing task gives an empty text, while a task whose amount is zero gives "0".
std::string Config::GetAccumulativeAmount(int32_t id) {
    auto* t = GetRebateTask(id);
    return t ? std::to_string(t->accumulative_amount) : std::string();
}
std::optional<std::string> Config::GetRebateTaskTips1(int32_t id) {
    return OptionalFieldOf(GetRebateTask(id), &RebateTask::tips1);
}
std::optional<std::string> Config::GetRebateTaskTips2(int32_t id) {
    return OptionalFieldOf(GetRebateTask(id), &RebateTask::tips2);
}
std::optional<std::string> Config::GetRebateTaskTips3(int32_t id) {
    return OptionalFieldOf(GetRebateTask(id), &RebateTask::tips3);
}
Config::MerryChristmas* Config::GetMerryChristmas(int32_t id) { return inst().DictMerryChristmas.Find(id); }
Config::MerryChristmasRanking* Config::GetMerryChristmasRanking(int32_t rank) {
    return inst().DictMerryChristmasRanking.Find(rank);
}
Config::MerryChristmasTask* Config::GetMerryChristmasTask(int32_t id) { return inst().DictMerryChristmasTask.Find(id); }
Config::MerryChristmasTips* Config::GetMerryChristmasTtips(int32_t id) { return inst().DictMerryChristmasTips.Find(id); }
int32_t Config::GetConfigEggId(int32_t id) { return FieldOf(inst().configEggTips.Find(id), &ConfigEggTips::item); }
// Scans for the first tip whose item matches and returns its index column, not the key it is
// stored under. GetConfigEggId looks up by that key, so the two are inverses only for rows whose
// index equals their key.
int32_t Config::GetEggInnerId(int32_t itemId) {
    for (const auto& [key, tip] : inst().configEggTips)
        if (tip->item == itemId) return tip->index;
    return 0;
}
Config::BigMonsterReward* Config::GetBigMonsterReward(int32_t rank) { return inst().bigMonsterRewards.Find(rank); }
// An id is looked for among the career, then the fish, then the activity achievements. The first
// hit ends the search, so an id present in two catalogues yields the one in the earlier; null
// means it is in none of them.
Config::ConfigAchievement* Config::GetAchievement(const std::string& id) {
    const Config& c = inst();
    if (auto* a = c.achievementCareer.Find(id)) return a;
    if (auto* a = c.achievementFish.Find(id)) return a;
    return c.achievementActivity.Find(id);
}

// ---- scenes, competitions, mini games, guide, players ----

Config::ConfigScene* Config::GetScene(const std::string& farmName) { return inst().scene.Find(farmName); }
Config::ConfigCompetition* Config::GetCompetition(int32_t index) { return inst().competition.Find(index); }
Config::ConfigMiniGame1* Config::GetMiniGame1(int32_t level) { return inst().miniGames1.Find(level); }
Config::ConfigMiniGame2* Config::GetMiniGame2(int32_t level) { return inst().miniGames2.Find(level); }
// Level 1 reads row 1 of the first mini-game table and level 2 reads row 2 of the second, so the
// level selects both the table and the row. Other levels give 0, as does a missing row. GetMinGold
// follows the same scheme, and a new level has to be added to both.
int32_t Config::GetUulockWeapon(int32_t level) {
    if (level == 1) return FieldOf(GetMiniGame1(1), &ConfigMiniGame1::unlock_weapon);
    if (level == 2) return FieldOf(GetMiniGame2(2), &ConfigMiniGame2::unlock_weapon);
    return 0;
}
int32_t Config::GetMinGold(int32_t level) {
    if (level == 1) return FieldOf(GetMiniGame1(1), &ConfigMiniGame1::min_gold);
    if (level == 2) return FieldOf(GetMiniGame2(2), &ConfigMiniGame2::min_gold);
    return 0;
}
Config::ConfigMonopoly* Config::GetConfigMonopoly(int32_t rank) { return inst().configMonopolyDic.Find(rank); }
Config::ConfigGuideInfo* Config::GetConfigGuideInfo(int32_t id) { return inst().guideInfoDic.Find(id); }
Config::UserLvel* Config::GetUserLvel(int32_t level) { return inst().userLvels.Find(level); }
Config::UserName* Config::GetUserName(int32_t id) { return inst().userNames.Find(id); }
Config::ConfigExperssion* Config::GetExperssionById(int32_t index) { return inst().experssion.Find(index); }
// Returns the table itself by reference, not a copy, so the result follows later changes to the
// table.
const Config::IntMap<Config::ConfigExperssion>& Config::GetExperssion() { return inst().experssion; }

// ---- public settings ----

namespace {

using services::JsonUtility;

// For settings that must exist: a document that is not an object, or that lacks the name, throws
// std::out_of_range. The result refers into the document, so it must not be kept after the
// document is replaced.
const Config::Json& Member(std::string_view name) {
    const auto& doc = Config::inst().jObjPublicConfig;
    if (doc.is_object())
        if (auto it = doc.find(name); it != doc.end()) return *it;
    throw std::out_of_range("cj_public has no member \"" + std::string(name) + "\"");
}

// One value wrapped as {"v": value}, so the client's JSON conversions read it.
nlohmann::json Wrap(const Config::Json& value) { return nlohmann::json{{"v", nlohmann::json(value)}}; }

// For settings that may be absent. nullopt means that the document is not an object or has no such
// member; a member that is present is turned to text, with "" as the fallback.
std::optional<std::string> OptionalText(std::string_view name) {
    const auto& doc = Config::inst().jObjPublicConfig;
    if (!doc.is_object()) return std::nullopt;
    auto it = doc.find(name);
    if (it == doc.end()) return std::nullopt;
    return JsonUtility::ToString(Wrap(*it), "v", "");
}

// Reads an object such as {"1": 100, "2": 200} as the pairs (1, 100) and (2, 200), in the order
// the object iterates. It takes the value from publicConfigers, not from the document that Member
// and OptionalText read. A missing member gives an empty list, whereas one of the wrong shape
// throws.
std::vector<std::pair<int32_t, int32_t>> IntPairs(const std::string& name) {
    std::vector<std::pair<int32_t, int32_t>> out;
    const auto* value = Config::inst().publicConfigers.Find(name);
    if (!value) return out;
    if (!value->is_object()) throw std::invalid_argument("cj_public member \"" + name + "\" is not an object");
    std::unordered_map<int32_t, bool> seen;
    for (const auto& [key, v] : value->items()) {
        const int32_t k = cell::Int(key);
        // The test is on the converted number and not on the key's text, because different texts
        // could convert to one int. emplace reports false in second when the number was already
        // there.
        if (!seen.emplace(k, true).second)
            throw std::invalid_argument("cj_public member \"" + name + "\" repeats the key " + std::to_string(k));
        out.emplace_back(k, JsonUtility::ToInt(Wrap(v), "v", 0));
    }
    return out;
}

}  // namespace

bool Config::IsUseFishMedal() { return JsonUtility::ToBool(Wrap(Member("isUseFishMedal")), "v", false); }
std::vector<std::pair<int32_t, int32_t>> Config::WeekMemberReward() { return IntPairs("weekMemberReward"); }
std::vector<std::pair<int32_t, int32_t>> Config::RealNameAuthReward() { return IntPairs("realNameAuthReward"); }
std::optional<std::string> Config::RealNameAuthUrl() { return OptionalText("realNameAuthUrl"); }
int32_t Config::CloudId() { return JsonUtility::ToInt(Wrap(Member("cloudId")), "v", 0); }
std::optional<std::string> Config::BIReportUrl() { return OptionalText("BIReportUrl"); }
// The level becomes part of the member's name: 3 reads "vipRecharge3". A level without a member
// throws through Member instead of returning 0, so the caller has to stay within the configured
// levels.
int32_t Config::vipRecharge(int32_t vipLevel) {
    return JsonUtility::ToInt(Wrap(Member("vipRecharge" + std::to_string(vipLevel))), "v", 0);
}
int32_t Config::MultiplyBase() { return JsonUtility::ToInt(Wrap(Member("multiply")), "v", 0); }
int64_t Config::ChangeRedNum() { return JsonUtility::ToLong(Wrap(Member("changeRedNum")), "v", 0); }
int64_t Config::ChangeBlackNum() { return JsonUtility::ToLong(Wrap(Member("changeBlackNum")), "v", 0); }

// A missing setting gives an empty list, but one that is present and not an array throws.
std::vector<int64_t> Config::BigwinBroadcastVoiceNums() {
    std::vector<int64_t> out;
    const auto& doc = inst().jObjPublicConfig;
    if (!doc.is_object()) return out;
    auto it = doc.find("bigwinBroadcastVoiceNum");
    if (it == doc.end()) return out;
    if (!it->is_array()) throw std::invalid_argument("cj_public member \"bigwinBroadcastVoiceNum\" is not an array");
    // An element is first turned to text and then parsed as a 64-bit number, so it obeys the same
    // conversion rules as a table cell. The order of the array is kept.
    for (const auto& e : *it) out.push_back(cell::Long(JsonUtility::ToString(Wrap(e), "v", "")));
    return out;
}

}  // namespace fishing
