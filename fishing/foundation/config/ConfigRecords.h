/*
 * Declares the plain data records of the configuration tables, generated from one field list per
 * record. CFG_FIELDS expands a list into members, whose C++ types come from the conversion through
 * FieldTypeOf, and into the declaration of the static Schema() that describes them. The same list
 * is expanded again where the schemas are defined, so a member, its column and its name for access
 * by name cannot drift apart. A change to a list therefore changes the struct's layout, what is
 * loaded and what can be reached by name, all at once.
 */
#pragma once
// The configuration records. Each record's fields are listed once, as
//   X(conversion, field name, column)
// where the column is a header name, CFG_KEY (the row's first cell) or CFG_NONE (no column: the
// field keeps its initial value). The list declares the members (CFG_FIELDS below) and, in
// ConfigRecords.cpp, the record's schema. Field names and order are those downloaded logic uses.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "fishing/foundation/config/ConfigSchema.h"
#include "platform/core/Transform.h"

namespace fishing::records {

// Declared ahead because FieldTypeOf names vectors of them below. Both are defined before the
// cannon records that hold such vectors, which need the complete types.
struct CannonItem;
struct CannonSpecialityLevel;

// Left undefined on purpose of the type check: a conversion without a specialisation below fails
// to compile as soon as a field uses it. A new Conv needs its type here and a branch in Read.
template <Conv C> struct FieldTypeOf;
template <> struct FieldTypeOf<Conv::Int> { using type = int32_t; };
template <> struct FieldTypeOf<Conv::Long> { using type = int64_t; };
template <> struct FieldTypeOf<Conv::Float> { using type = float; };
template <> struct FieldTypeOf<Conv::Text> { using type = std::string; };
template <> struct FieldTypeOf<Conv::TextNewlines> { using type = std::string; };
template <> struct FieldTypeOf<Conv::FlagNotZero> { using type = bool; };
template <> struct FieldTypeOf<Conv::FlagOne> { using type = bool; };
template <> struct FieldTypeOf<Conv::IntList> { using type = std::vector<int32_t>; };
template <> struct FieldTypeOf<Conv::LenientIntList> { using type = std::vector<int32_t>; };
template <> struct FieldTypeOf<Conv::IntListSemi> { using type = std::vector<int32_t>; };
template <> struct FieldTypeOf<Conv::TextList> { using type = std::vector<std::string>; };
template <> struct FieldTypeOf<Conv::Actions> { using type = std::vector<std::string>; };
template <> struct FieldTypeOf<Conv::Grouped> { using type = std::vector<std::vector<int32_t>>; };
template <> struct FieldTypeOf<Conv::Materials> { using type = std::vector<std::vector<CannonItem>>; };
// Optional because a "0" cell means there is no list, which is kept apart from a list without
// steps.
template <> struct FieldTypeOf<Conv::Levels> { using type = std::optional<std::vector<CannonSpecialityLevel>>; };
// Gives such members a type, but Read has no way to fill one from a cell, so vector fields are
// declared with CFG_NONE.
template <> struct FieldTypeOf<Conv::Vector3> { using type = engine::Vector3; };
template <Conv C> using FieldType = typename FieldTypeOf<C>::type;

// Fully qualified, like the names in the macros below, so the lists expand correctly in whatever
// namespace they are used.
#define CFG_KEY ::fishing::kKeyColumn
#define CFG_NONE ::fishing::kNotFilled
// The braces give the member its empty value, 0, false or an empty container, so a record is well
// defined before it is loaded and a field without a column stays at that value.
#define CFG_DECLARE_FIELD(conv, name, column) ::fishing::records::FieldType<::fishing::Conv::conv> name{};
// Inside a record: its members, and its schema.
#define CFG_FIELDS(LIST)         \
    LIST(CFG_DECLARE_FIELD)      \
    static const ::fishing::RecordSchema& Schema();

// ---- fish, weapons, skills, boss effects ----

#define CFG_Fish(X)                          \
    X(Int, fishResId, CFG_KEY)               \
    X(Text, fishName, "fish_name")           \
    X(Int, fishType, "fish_type")            \
    X(Int, score, "score")                   \
    X(Float, fishValue, "value")             \
    X(IntList, moneyEffect, "coin_effect")   \
    X(IntList, dieEffect, "death_effect")    \
    X(IntList, scoreMultiples, "float_score") \
    X(Float, priority, "priority")           \
    X(Float, effectPriority, "effect_priority")
// Several members are spelled differently from their columns, such as scoreMultiples from
// "float_score". Table code uses the column, while access by name uses the member.
struct Fish { CFG_FIELDS(CFG_Fish) };

// The frame lists are handed out by pointer through Config::NormalFrames and Config::CatchFrames,
// so replacing or destroying a record invalidates what callers hold. The delays are floats, while
// the frames are whole numbers.
#define CFG_FishFrame(X)                      \
    X(Int, fishResId, CFG_KEY)                \
    X(IntList, normalFrames, "normal_frames") \
    X(Float, normalDelay, "normal_delay")     \
    X(Float, fastDelay, "fast_delay")         \
    X(IntList, catchFrames, "catch_frames")   \
    X(Float, catchDelay, "catch_delay")
struct FishFrame { CFG_FIELDS(CFG_FishFrame) };

// The cost and the multiple are 64-bit and must not be narrowed on the way to a caller; the bullet
// speed and the addition are 32-bit.
#define CFG_Weapon(X)                    \
    X(Int, weaponId, CFG_KEY)            \
    X(Long, weaponCost, "weapon_cost")   \
    X(Long, multiple, "multiple")        \
    X(Float, cooldown, "cool_down")      \
    X(Int, bulletSpeed, "bullet_speed")  \
    X(Text, weaponName, "weapon_name")   \
    X(Int, addition, "addition")
struct Weapon { CFG_FIELDS(CFG_Weapon) };

// The row belongs to weaponId, and the column "weapon_unlock" fills nextWeaponId, so one row links
// a weapon to the next. The cost is 32-bit but the award is 64-bit.
#define CFG_WeaponUnlock(X)                \
    X(Int, weaponId, CFG_KEY)              \
    X(Int, nextWeaponId, "weapon_unlock")  \
    X(Int, unlockCost, "unlock_cost")      \
    X(Long, unlockAward, "unlock_award")
struct WeaponUnlock { CFG_FIELDS(CFG_WeaponUnlock) };

// Keyed by the weapon. The material amounts are separate 32-bit members, and raw has a column
// here, unlike rawcrystal in Forge.
#define CFG_WeaponForge(X)   \
    X(Int, weaponId, CFG_KEY) \
    X(Long, multiple, "multiple") \
    X(Int, rate, "rate")     \
    X(Int, diamond, "diamond") \
    X(Int, purple, "purple") \
    X(Int, blue, "blue")     \
    X(Int, yellow, "yellow") \
    X(Int, red, "red")       \
    X(Int, raw, "raw")       \
    X(Int, scoreMultiple, "score_multiple")
struct WeaponForge { CFG_FIELDS(CFG_WeaponForge) };

// Close to WeaponForge but a separate table with its own spellings, so the two records are not
// interchangeable. Loading leaves rawcrystal at 0, because it has no column; it is listed so that
// it exists as a member and by name.
#define CFG_Forge(X)                         \
    X(Int, current_weapon, CFG_KEY)          \
    X(Int, weapon_unlock, "weapon_unlock")   \
    X(Int, weapon_lvl, "weapon_lvl")         \
    X(Int, diamond, "diamond")               \
    X(Int, purplecrystal, "purplecrystal")   \
    X(Int, bluecrystal, "bluecrystal")       \
    X(Int, yellowcrystal, "yellowcrystal")   \
    X(Int, redcrystal, "redcrystal")         \
    X(Int, rawcrystal, CFG_NONE)             \
    X(Int, eldstone, "eldstone")             \
    X(Int, score_multiple, "score_multiple")
struct Forge { CFG_FIELDS(CFG_Forge) };

// weaponId is filled from "used_weapon" and is what GetSkillWeapon returns. A skill without a
// weapon and a missing skill can both read as 0 there.
#define CFG_Skill(X)               \
    X(Int, skillId, CFG_KEY)       \
    X(Int, duration, "duration")   \
    X(Int, cooldown, "cool_down")  \
    X(Int, cost, "cost")           \
    X(Int, weaponId, "used_weapon")
struct Skill { CFG_FIELDS(CFG_Skill) };

// The row key is stored as fishId, although GetConfigBossEffect calls its argument rank. The times
// come in pairs, a plain one and one whose name starts with extend, and are separate columns:
// neither is derived from the other.
#define CFG_ConfigBossEffect(X)                                        \
    X(Int, fishId, CFG_KEY)                                            \
    X(Float, roundTime, "roundTime")                                   \
    X(Float, extendRoundTime, "extendRoundTime")                       \
    X(Float, explodeTime, "explodeTime")                               \
    X(Float, extendExplodeTime, "extendExplodeTime")                   \
    X(Float, explodeFishDieDelayTime, "explodeFishDieDelayTime")       \
    X(Float, extendExplodeFishDieDelayTime, "extendExplodeFishDieDelayTime") \
    X(Text, effectPrefab, "effectPrefab")                              \
    X(Text, explodePrefab, "explodePrefab")                            \
    X(Text, carrierPrefab, "carrierPrefab")                            \
    X(Text, carrierBallPrefab, "carrierBallPrefab")                    \
    X(Text, extendEffectPrefab, "extendEffectPrefab")                  \
    X(Text, screenEdgeEffect, "screenEdgeEffect")                      \
    X(IntList, dropItemId, "dropItemId")
struct ConfigBossEffect { CFG_FIELDS(CFG_ConfigBossEffect) };

// ---- items, shop, lottery ----

#define CFG_Item(X)                       \
    X(Int, itemId, CFG_KEY)               \
    X(Int, skillId, "skill_id")           \
    X(Long, value, "value")               \
    X(Int, maxNumber, "max_number")       \
    X(Int, price, "price")                \
    X(Text, icon, "icon")                 \
    X(Text, bigIcon, "big_icon")          \
    X(Text, itemName, "item_name")        \
    X(Text, itemDesc, "preview_desc1")    \
    X(Text, itemDesc2, "preview_desc2")   \
    X(Actions, actions, "actions")        \
    X(Int, trade_limit, CFG_NONE)         \
    X(Int, serve_id, CFG_NONE)            \
    X(Int, reproduction, CFG_NONE)        \
    X(Int, light_effect2, CFG_NONE)
// The last four fields have no column and stay 0 after loading, yet they can be read and written
// by name, and GetServeId reads one of them. itemDesc is filled from "preview_desc1", so a lookup
// by name needs "itemDesc". For the two currencies GetItem builds this record itself and leaves
// most of these members empty.
struct Item { CFG_FIELDS(CFG_Item) };

// A fuller view of an item than Item, held in its own table and reached through GetItemTable. The
// types differ in places: price is 64-bit here and 32-bit in Item. The two flags use different
// conversions, so visibleInBag and award_display need not read the same cell text alike.
// preview_posX and preview_posY come from columns spelled "preview_positionX" and
// "preview_positionY".
#define CFG_ItemTable(X)                         \
    X(Int, itemId, CFG_KEY)                      \
    X(Int, skillId, "skill_id")                  \
    X(FlagNotZero, visibleInBag, "visible_in_bag") \
    X(Long, value, "value")                      \
    X(Long, price, "price")                      \
    X(Int, maxNumber, "max_number")              \
    X(Text, icon_atlas, "icon_atlas")            \
    X(Text, icon, "icon")                        \
    X(Text, bigIcon, "big_icon")                 \
    X(Text, itemName, "item_name")               \
    X(Text, bagDesc1, "item_bag_desc1")          \
    X(Text, bagDesc2, "item_bag_desc2")          \
    X(Actions, actions, "actions")               \
    X(Int, time_limit, "time_limit")             \
    X(Int, vip_limit, "vip_limit")               \
    X(Int, vip_limit_new, "vip_limit_new")       \
    X(Int, group_id, "group_id")                 \
    X(Int, quality, "quality")                   \
    X(Int, item_type, "item_type")               \
    X(Text, preview_title, "preview_title")      \
    X(Text, preview_desc1, "preview_desc1")      \
    X(Text, preview_desc2, "preview_desc2")      \
    X(Float, preview_posX, "preview_positionX")  \
    X(Float, preview_posY, "preview_positionY")  \
    X(Float, preview_zoom, "preview_zoom")       \
    X(Int, sort_order, "sort_order")             \
    X(FlagOne, award_display, "award_display")
struct ItemTable { CFG_FIELDS(CFG_ItemTable) };

// Both lists are split on semicolons, independently of each other, so nothing in the record
// guarantees equal lengths. Compare their sizes before walking them side by side.
#define CFG_ItemBoxTable(X)                      \
    X(Int, itemId, CFG_KEY)                      \
    X(Int, BoxType, "box_item_type")             \
    X(Int, RandomType, "random_type")            \
    X(IntListSemi, ItemList, "item_view_list")   \
    X(IntListSemi, ItemCounts, "count_view_list")
struct ItemBoxTable { CFG_FIELDS(CFG_ItemBoxTable) };

// itemId is the fragment and targetItemID the item it turns into. FragmentID2ItemID reads this row
// directly; the way back goes through a separate cache in Config.
#define CFG_ItemFragmentTable(X)              \
    X(Int, itemId, CFG_KEY)                   \
    X(Int, targetItemID, "target_item_id")    \
    X(Int, useCopies, "use_copies")
struct ItemFragmentTable { CFG_FIELDS(CFG_ItemFragmentTable) };

// GetInnerId relies on three of these: it filters on shop_type, compares the 64-bit number with
// the coupon and returns goods_id, which repeats the row's key.
#define CFG_ConfigShop(X)                \
    X(Int, goods_id, CFG_KEY)            \
    X(Int, shop_type, "shop_type")       \
    X(Text, goods_icon, "goods_icon")    \
    X(Int, price, "price")               \
    X(Int, goods_type, "goods_type")     \
    X(Long, number, "number")
struct ConfigShop { CFG_FIELDS(CFG_ConfigShop) };

#define CFG_ProductConf(X)                  \
    X(Text, id, CFG_KEY)                    \
    X(Text, displayName, "displayName")     \
    X(Int, price, "price")                  \
    X(Int, prodType, "prodType")
// The key is text, since products are looked up by a string id. CFG_DECLARE_FIELD gives members an
// empty value, so the default of 1 for prodType has to come from the constructor, whose
// initialiser takes precedence over the braces. Having that constructor also means the struct
// cannot be built with a braced list of field values.
struct ProductConf {
    CFG_FIELDS(CFG_ProductConf)
    ProductConf() : prodType(1) {}
};

// No field has a column, so a table row fills none of them; they are set in code or by name. The
// types differ from ProductConf as well: price is a float and prodType is text.
#define CFG_ProductConf3(X)         \
    X(Text, id, CFG_NONE)           \
    X(Float, price, CFG_NONE)       \
    X(Text, prodType, CFG_NONE)     \
    X(Text, currency, CFG_NONE)
struct ProductConf3 { CFG_FIELDS(CFG_ProductConf3) };

// The two lottery tables differ only in the width of the threshold and prize numbers.
#define CFG_LOTTERY(X, Wide)                                                                  \
    X(Int, lotteryId, CFG_KEY)                                                                \
    X(Wide, threshold, "threshold_value")                                                     \
    X(Int, lottery_id, CFG_NONE)                                                              \
    X(Wide, threshold_value, CFG_NONE)                                                        \
    X(Int, prize1, "prize1") X(Int, prize2, "prize2") X(Int, prize3, "prize3")                \
    X(Int, prize4, "prize4") X(Int, prize5, "prize5") X(Int, prize6, "prize6")                \
    X(Text, prize1_icon, "prize1_icon") X(Text, prize2_icon, "prize2_icon")                   \
    X(Text, prize3_icon, "prize3_icon") X(Text, prize4_icon, "prize4_icon")                   \
    X(Text, prize5_icon, "prize5_icon") X(Text, prize6_icon, "prize6_icon")                   \
    X(Wide, prize1_number, "prize1_number") X(Wide, prize2_number, "prize2_number")           \
    X(Wide, prize3_number, "prize3_number") X(Wide, prize4_number, "prize4_number")           \
    X(Wide, prize5_number, "prize5_number") X(Wide, prize6_number, "prize6_number")
// The second argument replaces Wide in the shared list, so Conv::Long makes the threshold and the
// prize numbers int64_t here. The ids and icons do not depend on it.
#define CFG_Lottery(X) CFG_LOTTERY(X, Long)
// With Int the same members become int32_t, which is why GetLotteryUnionThreshold returns 32 bits
// where GetLotteryThreshold returns 64.
#define CFG_LotteryUnion(X) CFG_LOTTERY(X, Int)
// The value of the "threshold_value" column lands in threshold, and the row key in lotteryId. The
// members named threshold_value and lottery_id have no column and stay 0 after loading, so code
// that wants the loaded values must read the first pair.
struct Lottery { CFG_FIELDS(CFG_Lottery) };
// The members must keep the same names as in Lottery, because the prize and threshold templates in
// the lookups are instantiated for both types. Being generated from one shared list guarantees
// that.
struct LotteryUnion { CFG_FIELDS(CFG_LotteryUnion) };

// item_id is text here but a number in MoneyTree and DailyQuestLucky, so code that handles these
// rewards together has to convert it first.
#define CFG_ConfigTurnTable(X)                       \
    X(Int, position_id, CFG_KEY)                     \
    X(Text, item_id, "item_id")                      \
    X(Int, number, "number")                         \
    X(Int, probability, "probability")               \
    X(Int, cycle_upper_limit, "cycle_upper_limit")   \
    X(Text, icon, "icon")
struct ConfigTurnTable { CFG_FIELDS(CFG_ConfigTurnTable) };

// Keyed by position and not by item, so the same item may appear in several rows.
#define CFG_MoneyTree(X)                     \
    X(Int, position_id, CFG_KEY)             \
    X(Int, item_id, "item_id")               \
    X(Int, number, "number")                 \
    X(Int, work_integral, "work_integral")
struct MoneyTree { CFG_FIELDS(CFG_MoneyTree) };

// Star and type are plain numbers, with no range enforced by the record; code that indexes by them
// has to check.
#define CFG_ConfigCardSys(X)                        \
    X(Int, card_id, CFG_KEY)                        \
    X(Int, card_star, "card_star")                  \
    X(Int, card_type, "card_type")                  \
    X(Text, card_icon, "card_icon")                 \
    X(Text, card_name, "card_name")                 \
    X(Text, card_description, "card_description")
struct ConfigCardSys { CFG_FIELDS(CFG_ConfigCardSys) };

// One row per season version, not per card: the key is season_ver, which is what GetCardSysInfo
// expects as its id.
#define CFG_ConfigCardSysInfo(X)              \
    X(Int, season_ver, CFG_KEY)               \
    X(Int, groups_num, "groups_num")          \
    X(Int, season_reward, "season_reward")    \
    X(Int, type, "type")
struct ConfigCardSysInfo { CFG_FIELDS(CFG_ConfigCardSysInfo) };

// ---- quests, tasks, events, old achievements ----

#define CFG_ConfigMatchTask(X)                  \
    X(Int, quest_id, CFG_KEY)                   \
    X(Int, quest_lvl, "quest_lvl")              \
    X(Int, quest_scene, "quest_scene")          \
    X(Int, quest_time, "quest_time")            \
    X(Int, target1, "target1")                  \
    X(Int, number1, "number1")                  \
    X(Text, target1_icon, "target1_icon")       \
    X(Int, target2, "target2")                  \
    X(Int, number2, "number2")                  \
    X(Text, target2_icon, "target2_icon")       \
    X(Int, target3, "target3")                  \
    X(Int, number3, "number3")                  \
    X(Text, target3_icon, "target3_icon")       \
    X(Int, reward, "reward")
// A task has up to three goals, stored as numbered members instead of a list: target1, number1 and
// target1_icon belong together, and so on. A fourth goal would need three more lines in the list
// and code that reads them.
struct ConfigMatchTask { CFG_FIELDS(CFG_ConfigMatchTask) };

// quest_activevalue is the loaded one; active_value has no column and stays 0 after loading. Both
// can be reached by name, so take care which one is asked for.
#define CFG_DailyQuest(X)                               \
    X(Int, quest_id, CFG_KEY)                           \
    X(Text, quest_description, "quest_description")     \
    X(Int, quest_activevalue, "quest_activevalue")      \
    X(Int, quest_goal, "quest_goal")                    \
    X(Int, quest_available, "quest_available")          \
    X(Text, quest_icon, "quest_icon")                   \
    X(Int, active_value, CFG_NONE)
struct DailyQuest { CFG_FIELDS(CFG_DailyQuest) };

// number is 64-bit here, while the otherwise similar MoneyTree and ConfigTurnTable hold it in 32
// bits.
#define CFG_DailyQuestLucky(X)                 \
    X(Int, position_id, CFG_KEY)               \
    X(Int, item_id, "item_id")                 \
    X(Long, number, "number")                  \
    X(Int, probability, "probability")         \
    X(Float, icon_scale, "icon_scale")         \
    X(Text, icon, "icon")
struct DailyQuestLucky { CFG_FIELDS(CFG_DailyQuestLucky) };

// The key is the reward level, and active_value is a separate column. Its two rewards are
// interleaved in the list; that order is kept in the schema, so sorting the lines would change
// what code that walks the fields sees.
#define CFG_DailyQuestReward(X)                   \
    X(Int, reward_lvl, CFG_KEY)                   \
    X(Int, active_value, "active_value")          \
    X(Int, reward1_type, "reward1_type")          \
    X(Long, reward1_number, "reward1_number")     \
    X(Long, reward2_number, "reward2_number")     \
    X(Text, reward1_icon, "reward1_icon")         \
    X(Int, reward2_type, "reward2_type")          \
    X(Text, reward2_icon, "reward2_icon")
struct DailyQuestReward { CFG_FIELDS(CFG_DailyQuestReward) };

// One list shared by two tables with the same columns, so a field added here reaches both records.
// reward_number is 64-bit, but task_goal is 32-bit.
#define CFG_TASK(X)                                   \
    X(Int, task_id, CFG_KEY)                          \
    X(Text, task_description, "task_description")     \
    X(Int, task_viplimit, "task_viplimit")            \
    X(Int, task_goal, "task_goal")                    \
    X(Int, task_weaponlvl, "task_weaponlvl")          \
    X(Int, reward, "reward")                          \
    X(Long, reward_number, "reward_number")           \
    X(Text, reward_icon, "reward_icon")
// The schema macro builds the name of a field list by pasting the type's name after CFG_, so each
// type needs an alias of its own even though the content is shared.
#define CFG_DuanWuTask(X) CFG_TASK(X)
#define CFG_MerryChristmasTask(X) CFG_TASK(X)
// Despite the equal members this and MerryChristmasTask are distinct C++ types, each with its own
// Schema() and its own name in the registry, so a record of one must not be passed with the schema
// of the other.
struct DuanWuTask { CFG_FIELDS(CFG_DuanWuTask) };
struct MerryChristmasTask { CFG_FIELDS(CFG_MerryChristmasTask) };

// target is text here, whereas the targets of ConfigMatchTask are numbers. number is 32-bit and
// belongs to the target; the 64-bit reward_number belongs to the reward.
#define CFG_NewbieTaskConfig(X)                 \
    X(Int, quest_id, CFG_KEY)                   \
    X(Text, target, "target")                   \
    X(Int, number, "number")                    \
    X(Int, reward, "reward")                    \
    X(Long, reward_number, "reward_number")     \
    X(Text, reward_icon, "reward_icon")
struct NewbieTaskConfig { CFG_FIELDS(CFG_NewbieTaskConfig) };

// Keyed by day. gift_id and item_id are separate columns, so neither can stand in for the other.
#define CFG_NewShare(X)                         \
    X(Int, day_id, CFG_KEY)                     \
    X(Int, gift_id, "gift_id")                  \
    X(Int, number, "number")                    \
    X(Int, item_id, "item_id")                  \
    X(Text, icon, "icon")                       \
    X(Text, item_describe, "item_describe")
struct NewShare { CFG_FIELDS(CFG_NewShare) };

// The reward types are text and the reward numbers 64-bit. The three tips are returned by Config
// as optional texts, so an empty tip in an existing row can be told from a missing row.
// accumulative_amount is a 32-bit number that GetAccumulativeAmount turns into text.
#define CFG_RebateTask(X)                                                                       \
    X(Int, id, CFG_KEY)                                                                         \
    X(Int, accumulative_amount, "accumulative_amount")                                          \
    X(Text, reward1_type, "reward1_type") X(Text, reward2_type, "reward2_type")                 \
    X(Text, reward3_type, "reward3_type")                                                       \
    X(Long, reward1_number, "reward1_number") X(Long, reward2_number, "reward2_number")         \
    X(Long, reward3_number, "reward3_number")                                                   \
    X(Text, reward1_icon, "reward1_icon") X(Text, reward2_icon, "reward2_icon")                 \
    X(Text, reward3_icon, "reward3_icon")                                                       \
    X(Text, tips1, "tips1") X(Text, tips2, "tips2") X(Text, tips3, "tips3")
struct RebateTask { CFG_FIELDS(CFG_RebateTask) };

// The suffix _1 is part of both the member and the column name, so a name such as "item_id" finds
// nothing here. The row's key is the position.
#define CFG_MerryChristmas(X)              \
    X(Int, position_id, CFG_KEY)           \
    X(Int, item_id_1, "item_id_1")         \
    X(Int, number_1, "number_1")           \
    X(Int, egg_lv_1, "egg_lv_1")           \
    X(Text, icon_1, "icon_1")              \
    X(Int, gold, "gold")                   \
    X(Float, icon_scale, "icon_scale")
struct MerryChristmas { CFG_FIELDS(CFG_MerryChristmas) };

// The reward number is 64-bit, unlike in BigMonsterReward, whose members are spelled the same;
// copying from this record to that one can lose high bits.
#define CFG_MerryChristmasRanking(X)              \
    X(Int, rank, CFG_KEY)                         \
    X(Int, reward_type_1, "reward_type_1")        \
    X(Text, reward_icon_1, "reward_icon_1")       \
    X(Long, reward_number_1, "reward_number_1")
struct MerryChristmasRanking { CFG_FIELDS(CFG_MerryChristmasRanking) };

// Looked up by position_id through Config::GetMerryChristmasTtips; the texts are stored as the
// cells give them, with no newline conversion.
#define CFG_MerryChristmasTips(X)          \
    X(Int, position_id, CFG_KEY)           \
    X(Text, title, "title")                \
    X(Text, description, "description")
struct MerryChristmasTips { CFG_FIELDS(CFG_MerryChristmasTips) };

// The row key is only the map key.
#define CFG_ConfigEggTips(X) \
    X(Int, index, "index")   \
    X(Int, item, "item")
// index is a column of its own and may differ from the key the row is stored under. GetEggInnerId
// returns index, while GetConfigEggId takes the key.
struct ConfigEggTips { CFG_FIELDS(CFG_ConfigEggTips) };

// Three rewards per rank as numbered triples of type, icon and number, with 32-bit numbers. The
// record does not tell which of the three are in use; an empty slot has to be recognised by its
// values.
#define CFG_BigMonsterReward(X)                                                             \
    X(Int, rank, CFG_KEY)                                                                   \
    X(Int, reward_type_1, "reward_type_1") X(Text, reward_icon_1, "reward_icon_1")          \
    X(Int, reward_number_1, "reward_number_1")                                              \
    X(Int, reward_type_2, "reward_type_2") X(Text, reward_icon_2, "reward_icon_2")          \
    X(Int, reward_number_2, "reward_number_2")                                              \
    X(Int, reward_type_3, "reward_type_3") X(Text, reward_icon_3, "reward_icon_3")          \
    X(Int, reward_number_3, "reward_number_3")
struct BigMonsterReward { CFG_FIELDS(CFG_BigMonsterReward) };

// The career, fish and activity catalogues share this record and are told apart by the map that
// holds them, not by a field. The id is text, and target is kept as text too, so a numeric
// comparison needs a conversion first.
#define CFG_ConfigAchievement(X)       \
    X(Text, id, CFG_KEY)               \
    X(Text, sub_title, "sub_title")    \
    X(Text, title, "title")            \
    X(Text, desc, "desc")              \
    X(Text, target, "target")
struct ConfigAchievement { CFG_FIELDS(CFG_ConfigAchievement) };

// ---- scenes, competitions, mini games, guide, players ----

#define CFG_ConfigScene(X)                             \
    X(Int, Min_Bet, "Min_Bet")                         \
    X(Int, Max_LVL, "Max_LVL")                         \
    X(Int, Min_Gold, "Min_Gold")                       \
    X(Text, FishFarm_Name, CFG_KEY)                    \
    X(Text, Unlock_Description, "Unlock_Description")  \
    X(Text, BGM, "BGM")
// The key stands fourth in the list, which is fine because a field is tied to its column by name
// and not by position. GetScene takes this FishFarm_Name as text.
struct ConfigScene { CFG_FIELDS(CFG_ConfigScene) };

// The start, end and sign-up times stay unparsed text, so whoever compares them must parse them
// first. The two daily goals are numbered members, each with a 32-bit reward type and a 64-bit
// reward number.
#define CFG_ConfigCompetition(X)                                     \
    X(Int, competition_id, CFG_KEY)                                  \
    X(Int, competition_type, "competition_type")                     \
    X(Text, competition_starttime, "competition_starttime")          \
    X(Text, competition_endtime, "competition_endtime")              \
    X(Text, competition_signuptime, "competition_signuptime")        \
    X(Int, competition_ticket, "competition_ticket")                 \
    X(Int, competition_length, "competition_length")                 \
    X(Int, competition_bullet_number, "competition_bullet_number")   \
    X(Int, dailygoal_1, "dailygoal_1")                               \
    X(Int, reward_1_type, "reward_1_type")                           \
    X(Long, reward_1_number, "reward_1_number")                      \
    X(Int, dailygoal_2, "dailygoal_2")                               \
    X(Int, reward_2_type, "reward_2_type")                           \
    X(Long, reward_2_number, "reward_2_number")
struct ConfigCompetition { CFG_FIELDS(CFG_ConfigCompetition) };

// The two mini-game tables spell their columns differently.
#define CFG_ConfigMiniGame1(X)               \
    X(Int, game_lvl, CFG_KEY)                \
    X(Int, min_gold, "Min_Gold")             \
    X(Int, unlock_weapon, "Unlock_weapon")
// The members are named as in the first list although the columns differ, so GetMinGold and
// GetUulockWeapon can treat both records alike.
#define CFG_ConfigMiniGame2(X)               \
    X(Int, game_lvl, CFG_KEY)                \
    X(Int, min_gold, "min_gold")             \
    X(Int, unlock_weapon, "unlock_weapon")
// Two types are needed because a field has one fixed column name; a single record could not
// describe both spellings.
struct ConfigMiniGame1 { CFG_FIELDS(CFG_ConfigMiniGame1) };
struct ConfigMiniGame2 { CFG_FIELDS(CFG_ConfigMiniGame2) };

// The key is missionId, which GetConfigMonopoly receives as rank. The other fields are texts
// naming pictures and the map, taken from columns of the same name.
#define CFG_ConfigMonopoly(X)                                  \
    X(Int, missionId, CFG_KEY)                                 \
    X(Text, map, "map")                                        \
    X(Text, bg, "bg")                                          \
    X(Text, level_image, "level_image")                        \
    X(Text, level_title, "level_title")                        \
    X(Text, transfer_left_image, "transfer_left_image")        \
    X(Text, transfer_right_image, "transfer_right_image")      \
    X(Text, gift_image, "gift_image")                          \
    X(Text, level_item_title_image, "level_item_title_image")
struct ConfigMonopoly { CFG_FIELDS(CFG_ConfigMonopoly) };

// Several members differ from their columns: dialogDir comes from "DialogPos", startEvent from
// "event" and clickEvent from "clickAction". delayTime and maskType have no column and stay 0
// after loading. isShowBG and isShowText are integers, not flags, so a write by name must pass an
// integer value. nextId names a further guide row and is not checked to exist.
#define CFG_ConfigGuideInfo(X)              \
    X(Int, guideId, CFG_KEY)                \
    X(Int, isShowBG, "isShowBg")            \
    X(Text, guideText, "guideText")         \
    X(Int, dialogDir, "DialogPos")          \
    X(Float, delayTime, CFG_NONE)           \
    X(Int, showFinger, "showFinger")        \
    X(Text, startEvent, "event")            \
    X(Int, showType, "showType")            \
    X(Int, maskType, CFG_NONE)              \
    X(Int, clickType, "clickType")          \
    X(Text, clickEvent, "clickAction")      \
    X(Int, nextId, "nextId")                \
    X(Int, isShowText, "isShowText")
struct ConfigGuideInfo { CFG_FIELDS(CFG_ConfigGuideInfo) };

// exp and total_exp are separate columns: the total is read and not summed up from earlier levels,
// so an edit to one level's exp does not carry over. Both are 32-bit.
#define CFG_UserLvel(X)                          \
    X(Int, level, CFG_KEY)                       \
    X(Int, exp, "exp")                           \
    X(Int, total_exp, "total_exp")               \
    X(Int, upgrade_reward, "upgrade_reward")
struct UserLvel { CFG_FIELDS(CFG_UserLvel) };

// Three independent texts per row; the record says nothing on how they are combined, and an empty
// cell stays an empty text.
#define CFG_UserName(X)              \
    X(Int, id, CFG_KEY)              \
    X(Text, random1, "random1")      \
    X(Text, random2, "random2")      \
    X(Text, random3, "random3")
struct UserName { CFG_FIELDS(CFG_UserName) };

// The key is stored as expression_id. Config hands out single rows through GetExperssionById and
// the whole table through GetExperssion, both referring to the same records.
#define CFG_ConfigExperssion(X)                              \
    X(Int, expression_id, CFG_KEY)                           \
    X(Int, expression_type, "expression_type")               \
    X(Int, increase_othercharm, "increase_othercharm")       \
    X(Int, increase_owncharm, "increase_owncharm")           \
    X(Int, expression_cost, "expression_cost")               \
    X(Text, expression_icon, "expression_icon")              \
    X(Text, expression_text, "expression_text")
struct ConfigExperssion { CFG_FIELDS(CFG_ConfigExperssion) };

// ---- cannons ----

#define CFG_CannonItem(X)       \
    X(Int, itemId, CFG_NONE)    \
    X(Int, count, CFG_NONE)
// Has no columns because it is not a table row: ParseMaterials creates these from one "id:count"
// part of a cannon's material cell. ToJson spells the two names by hand, so a field added here has
// to be added there too before scripts can see it in a list.
struct CannonItem {
    // The defaulted comparison goes member by member, so two entries are equal when both the item
    // and the count match, and a field added to the list joins the comparison by itself.
    CFG_FIELDS(CFG_CannonItem)
    friend bool operator==(const CannonItem&, const CannonItem&) = default;
};

#define CFG_CannonSpecialityLevel(X) \
    X(Int, level, CFG_NONE)          \
    X(Int, percent, CFG_NONE)
// One step of CannonSpeciality::levels, made by ParseLevels: "5:20" becomes level 5 and percent
// 20. As with CannonItem, ToJson writes its fields by hand and has to follow a change to the list.
struct CannonSpecialityLevel {
    CFG_FIELDS(CFG_CannonSpecialityLevel)
    friend bool operator==(const CannonSpecialityLevel&, const CannonSpecialityLevel&) = default;
};

// Mixes table data with state: unlocked and curLevel have no column, start as false and 0, and are
// set after loading, while maxLevel comes from the "level" column. Reloading into a new record
// therefore loses that state unless it is carried over. effect and speciality are lists of number
// groups, and material is a list of item groups.
#define CFG_Cannon(X)                          \
    X(Int, cannonId, CFG_KEY)                  \
    X(FlagNotZero, unlocked, CFG_NONE)         \
    X(Int, maxLevel, "level")                  \
    X(Int, curLevel, CFG_NONE)                 \
    X(Int, series, "series")                   \
    X(Int, series_icon, "series_icon")         \
    X(Text, name, "name")                      \
    X(Int, quality, "quality")                 \
    X(Int, tag, "tag")                         \
    X(Float, width, "width")                   \
    X(Int, frag_id, "frag_id")                 \
    X(Int, series_id, "series_id")             \
    X(Int, item_id, "item_id")                 \
    X(Int, now_open, "now_open")               \
    X(Int, isLaserFury, "fury_type")           \
    X(LenientIntList, style, "style")          \
    X(LenientIntList, fire, "fire")            \
    X(LenientIntList, fury, "fury")            \
    X(TextList, fireAudio, "audio")            \
    X(TextList, furyAudio, "audio")            \
    X(Grouped, effect, "effect")               \
    X(Grouped, speciality, "speciality")       \
    X(Materials, material, "material")         \
    X(LenientIntList, method, "method")
// The alias lets code write Cannon::Item, in line with the registered name "Config.Cannon.Item".
// The item type itself stays outside the struct because FieldTypeOf needs its name before this
// struct exists.
struct Cannon {
    using Item = CannonItem;
    // The list-typed members can be read by name as arrays but not assigned by name, since
    // FromValue refuses them; change those through the struct.
    CFG_FIELDS(CFG_Cannon)
};

// Plain texts keyed by id; desc is stored as the cell gives it, unlike the desc of
// CannonSpeciality below.
#define CFG_CannonEffect(X)      \
    X(Int, id, CFG_KEY)          \
    X(Text, name, "name")        \
    X(Text, icon, "icon")        \
    X(Text, detail, "detail")    \
    X(Text, desc, "desc")
struct CannonEffect { CFG_FIELDS(CFG_CannonEffect) };

// desc goes through the newline conversion, so it may differ from the cell's text. levels is
// filled from the "unlock" column: "1:10;5:20" gives two steps, and "0" leaves the optional empty.
// Test levels before using it; a malformed step makes loading the field throw.
#define CFG_CannonSpeciality(X)          \
    X(Int, id, CFG_KEY)                  \
    X(Text, name, "name")                \
    X(Text, icon, "icon")                \
    X(TextNewlines, desc, "desc")        \
    X(Levels, levels, "unlock")
struct CannonSpeciality { CFG_FIELDS(CFG_CannonSpeciality) };

// action is a plain number with no check here that code exists to handle it.
#define CFG_CannonMethod(X)      \
    X(Int, id, CFG_KEY)          \
    X(Text, icon, "icon")        \
    X(Text, desc, "desc")        \
    X(Int, action, "action")
struct CannonMethod { CFG_FIELDS(CFG_CannonMethod) };

// series is text in this record but a number in Cannon, which also has a separate series_id, so
// the members of that name cannot be compared directly.
#define CFG_ConfigSeries(X)                 \
    X(Int, seriesId, CFG_KEY)               \
    X(Text, series, "series")               \
    X(Text, seriesIcon, "series_icon")
struct ConfigSeries { CFG_FIELDS(CFG_ConfigSeries) };

// Its columns and members are spelled alike, apart from the key. The texts for firing and for fury
// come in pairs that are read separately, so one of a pair can be empty while the other is set.
#define CFG_Paotai(X)                                \
    X(Int, crg_id, CFG_KEY)                          \
    X(Text, weapon_icon, "weapon_icon")              \
    X(Text, weapon_key, "weapon_key")                \
    X(Text, weapon2_key, "weapon2_key")              \
    X(Int, item_id, "item_id")                       \
    X(Int, time_limit, "time_limit")                 \
    X(Text, name, "name")                            \
    X(Text, obtain, "obtain")                        \
    X(Text, fire_audio, "fire_audio")                \
    X(Text, fury_audio, "fury_audio")                \
    X(Text, fire_bullet, "fire_bullet")              \
    X(Text, fury_bullet, "fury_bullet")              \
    X(Text, fire_bullet_node, "fire_bullet_node")    \
    X(Text, fury_bullet_node, "fury_bullet_node")
struct Paotai { CFG_FIELDS(CFG_Paotai) };

// effects is filled from "effect_id" and speciality from "speciality_id", and both hold lists
// despite the singular column names. skillSwitch and permanent are integers, so a write by name
// must not pass a boolean. ui_scale has no default of 1: a record that was never loaded has scale
// 0.
#define CFG_ConfigWing(X)                          \
    X(Int, wingId, CFG_KEY)                        \
    X(Text, wingIcon, "wing_icon")                 \
    X(Text, name, "name")                          \
    X(Text, namePicture, "name_picture")           \
    X(Text, skillDescribe, "skill_describe")       \
    X(Int, skillSwitch, "skill_switch")            \
    X(Int, permanent, "permanent")                 \
    X(Text, wingPicture, "wing_picture")           \
    X(Text, wingSpine, "wing_spine")               \
    X(Text, obtain, "obtain")                      \
    X(Float, ui_scale, "ui_scale")                 \
    X(LenientIntList, effects, "effect_id")        \
    X(Text, series, "series")                      \
    X(Text, series_icon, "series_icon")            \
    X(Float, width, "width")                       \
    X(Grouped, speciality, "speciality_id")
struct ConfigWing { CFG_FIELDS(CFG_ConfigWing) };

// ---- the newer achievement catalogues ----

// Read by hand (the fish catalogue has extra columns), described here for access by name.
#define CFG_AchievementsInfo(X)            \
    X(Long, Id, "id")                      \
    X(Text, Title, "title")                \
    X(Text, SubTitle, "sub_title")         \
    X(Text, Des, "desc")                   \
    X(Text, Targe, "target")               \
    X(Long, Total, "total")                \
    X(Int, PointNum, "achievement_point")  \
    X(Text, Secondary, "secondary")        \
    X(Int, ItemId, "reward_id")            \
    X(Long, RewardCount, "count")          \
    X(Text, AtlasName, "folder")           \
    X(Text, CardName, "bg")                \
    X(Text, BossDesc, CFG_NONE)            \
    X(Int, BossDropItem1, CFG_NONE)        \
    X(Int, BossDropItem2, CFG_NONE)        \
    X(Vector3, BossPos, CFG_NONE)          \
    X(Vector3, BossScale, CFG_NONE)        \
    X(Int, IsTransform, "transform")
// The key columns are ordinary ones here, with Id read from "id" instead of the row's first cell.
// The Boss fields have no column and have to be assigned in code; BossPos and BossScale show up by
// name as objects with x, y and z, but cannot be set by name. Total and RewardCount are 64-bit,
// while PointNum and ItemId are 32-bit.
struct AchievementsInfo {
    // Members start out empty, which would make BossScale zero; the constructor below sets it to 1
    // on the three axes, so a record whose scale is not given keeps its natural size.
    CFG_FIELDS(CFG_AchievementsInfo)
    AchievementsInfo() { BossScale = {1, 1, 1}; }
};

}  // namespace fishing::records
