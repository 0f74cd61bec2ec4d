/*
 * Fills the configuration maps from their tables and answers lookups by map name and by text key.
 * Init puts a fresh instance in place and runs the steps in order; a step reads its tables through
 * LoadRawTable, or the settings document through LoadJsonFile, and adds the results to the member
 * maps. Failures travel up as exceptions and end the run of steps. Maps and FindMap describe those
 * same members to callers that know a map by its name, while Str and StrFormat read the language
 * texts.
 */
#include "fishing/foundation/config/Config.h"

#include "fishing/foundation/config/ConfigLoader.h"
#include "fishing/foundation/config/ConfigText.h"
#include "framework/logging/CompositeFormat.h"
#include "platform/codec/JsonLimits.h"

namespace fishing {

using config_detail::LoadRecords;

namespace {

// A table read whole from the configuration's source into its map.
template <class R, class K>
void LoadRecords(std::string_view table, OrderedMap<K, R>& map) {
    // The last argument is a callback that receives a record and its row. LoadItem,
    // LoadItemFragment and LoadCannon use it to derive further data; tables without any pass this
    // empty one.
    config_detail::LoadRecords(Config::LoadRawTable(table), table, map, [](R&, const RawTable::Row&) {});
}

}  // namespace

namespace {

// Hands out the owning pointer by reference so that Init and Clear can replace it. Null means that
// no instance exists, and inst then falls back to Empty.
std::unique_ptr<Config>& Current() {
    static std::unique_ptr<Config> current;
    return current;
}

// Init creates its instance before running a step, so the loaders do not write here. The object is
// shared and not const: an entry added to it through inst would show up in later lookups made
// without an instance.
Config& Empty() {
    static Config empty;
    return empty;
}

// Kept outside the Config instance, so the installed loaders survive Init and Clear.
BattleTableLoaders& Battle() {
    static BattleTableLoaders loaders;
    return loaders;
}


}  // namespace


Config::Config() = default;

// ---- lifecycle ----

Config& Config::inst() { return Current() ? *Current() : Empty(); }

bool Config::HasInstance() { return Current() != nullptr; }

void Config::Init() {
    // The old tables are destroyed before the new ones are read, so record pointers handed out
    // earlier dangle from here on, even if the load then fails.
    Current().reset();
    // Installed before the steps run, so code that calls inst during the load sees the instance
    // being filled. After a failed step HasInstance therefore still answers true.
    Current() = std::make_unique<Config>();
    Config& config = *Current();
    // A failed step throws to the caller, which decides how to report it; the table and line
    // are in the error.
    for (const Step& step : Steps()) (config.*step.run)();
}

void Config::Reset() {
    // If this throws, none of the battle's loaders run. Each of them is tested below because
    // calling an empty std::function throws.
    Init();
    const BattleTableLoaders& battle = Battle();
    if (battle.FishTypeInit) battle.FishTypeInit();
    if (battle.PathInit) battle.PathInit();
    if (battle.TrackInit) battle.TrackInit();
}

void Config::Clear() { Current().reset(); }

// Replaces all three loaders at once, so a member left empty removes the one installed before.
// Nothing runs until the next Reset.
void Config::InstallBattleLoaders(BattleTableLoaders loaders) { Battle() = std::move(loaders); }

std::span<const Config::Step> Config::Steps() {
    // A loader runs in Init only if it is listed here or called by one that is, as LoadAchievement
    // does for its three tables. The order decides which tables are filled when a step fails:
    // those after it are not read.
    static const Step steps[] = {
        {"LoadPublicConfigs", &Config::LoadPublicConfigs},
        {"LoadLanguage", &Config::LoadLanguage},
        {"LoadFish", &Config::LoadFish},
        {"LoadFishFrame", &Config::LoadFishFrame},
        {"LoadItem", &Config::LoadItem},
        {"LoadItemNew", &Config::LoadItemNew},
        {"LoadItemBox", &Config::LoadItemBox},
        {"LoadItemFragment", &Config::LoadItemFragment},
        {"LoadWeapon", &Config::LoadWeapon},
        {"LoadWeaponUnlock", &Config::LoadWeaponUnlock},
        {"LoadWeaponForge", &Config::LoadWeaponForge},
        {"LoadLottery", &Config::LoadLottery},
        {"LoadLotteryUnion", &Config::LoadLotteryUnion},
        {"LoadUserLvel", &Config::LoadUserLvel},
        {"LoadSkill", &Config::LoadSkill},
        {"LoadUserName", &Config::LoadUserName},
        {"LoadScene", &Config::LoadScene},
        {"LoadCompetition", &Config::LoadCompetition},
        {"LoadMiniGame1", &Config::LoadMiniGame1},
        {"LoadMiniGame2", &Config::LoadMiniGame2},
        {"LoadMatchTask", &Config::LoadMatchTask},
        {"LoadTurnTable", &Config::LoadTurnTable},
        {"LoadExperssion", &Config::LoadExperssion},
        {"LoadDuanWuTask", &Config::LoadDuanWuTask},
        {"LoadDailyQuest", &Config::LoadDailyQuest},
        {"LoadDailyQuestLucky", &Config::LoadDailyQuestLucky},
        {"LoadDailyQuestReward", &Config::LoadDailyQuestReward},
        {"LoadNewShare", &Config::LoadNewShare},
        {"LoadRebateTask", &Config::LoadRebateTask},
        {"LoadMerryChristmas", &Config::LoadMerryChristmas},
        {"LoadMerryChristmasRanking", &Config::LoadMerryChristmasRanking},
        {"LoadMerryChristmasTask", &Config::LoadMerryChristmasTask},
        {"LoadMerryChristmasTips", &Config::LoadMerryChristmasTips},
        {"LoadBigMonsterReward", &Config::LoadBigMonsterReward},
        {"LoadStoreConfig", &Config::LoadStoreConfig},
        {"LoadProducts", &Config::LoadProducts},
        {"LoadNewbieTask", &Config::LoadNewbieTask},
        {"LoadMoneyTree", &Config::LoadMoneyTree},
        {"LoadCardSys", &Config::LoadCardSys},
        {"LoadCardSysInfo", &Config::LoadCardSysInfo},
        {"LoadConfigBossEffect", &Config::LoadConfigBossEffect},
        {"LoadConfigWing", &Config::LoadConfigWing},
        {"LoadPaotai", &Config::LoadPaotai},
        {"LoadForge", &Config::LoadForge},
        {"LoadConfigMonopoly", &Config::LoadConfigMonopoly},
        {"LoadConfigGuideInfo", &Config::LoadConfigGuideInfo},
        {"LoadConfigEggTips", &Config::LoadConfigEggTips},
        {"LoadCannon", &Config::LoadCannon},
        {"LoadCannonEffect", &Config::LoadCannonEffect},
        {"LoadCannonSpeciality", &Config::LoadCannonSpeciality},
        {"LoadCannonFragment", &Config::LoadCannonFragment},
        {"LoadConfigSeries", &Config::LoadConfigSeries},
        {"LoadAchievement", &Config::LoadAchievement},
        {"LoadFragmentMap", &Config::LoadFragmentMap},
    };
    return steps;
}

// ---- reading tables ----

RawTable Config::LoadRawTable(std::string_view tableName, std::string_view config) {
    auto text = ConfigText::Load(ConfigText::AssetPath(tableName, config));
    if (!text) throw ConfigLoadError(std::string(tableName), 0, "the table could not be loaded");
    return RawTable::Parse(*text);
}

RawTable Config::LoadRawTable(std::string_view tableName, std::vector<std::string>& fields, std::string_view config) {
    RawTable t = LoadRawTable(tableName, config);
    fields = t.fields();
    return t;
}

Config::Json Config::LoadJsonFile(std::string_view tableName) {
    auto text = ConfigText::Load(ConfigText::AssetPath(tableName, "Config"));
    if (!text) throw ConfigLoadError(std::string(tableName), 0, "the document could not be loaded");
    std::string error;
    Json j = engine::ParseJson<Json>(*text, &error);
    if (j.is_discarded()) throw ConfigLoadError(std::string(tableName), 0, error);
    // An array would also parse, and items() would then yield its indexes as names, so anything
    // but an object is refused before LoadPublicConfigs splits it into members.
    if (!j.is_object()) throw ConfigLoadError(std::string(tableName), 0, "the document is not a JSON object");
    return j;
}

// ---- the loaders ----

void Config::LoadPublicConfigs() {
    jObjPublicConfig = LoadJsonFile("cj_public");
    // Each top-level member is copied into a value of its own, so a later change to an entry here
    // does not show in jObjPublicConfig, nor the other way round.
    for (const auto& [name, value] : jObjPublicConfig.items()) publicConfigers.Set(name, std::make_shared<Json>(value));
}

void Config::LoadLanguage() {
    constexpr std::string_view table = "ct_language_key";
    std::vector<std::string> fields;
    const RawTable raw = LoadRawTable(table, fields);
    // The text column is the second one, whatever its name is, so fields[1] must exist.
    if (fields.size() < 2) throw ConfigLoadError(std::string(table), 1, "the header has no text column");
    const int column = raw.ColumnIndex(fields[1]);
    // The text is stored as read, and Str converts backslash-n at each lookup. The result of Add
    // is not tested, so a repeated key does not stop the load as it does in LoadFragmentMap.
    for (const auto row : raw) strs.Add(std::string(row.key()), std::make_shared<std::string>(row.Cell(static_cast<size_t>(column))));
}

// The map argument fixes both the key type and the record type by deduction, so a loader of this
// kind names just its table and its member.
void Config::LoadFish() { LoadRecords("ct_fish", fishes); }
void Config::LoadFishFrame() { LoadRecords("ct_fish_frame", fishFrames); }

void Config::LoadItem() {
    // LoadItemNew reads this same table into itemsTables as another record type. The two maps hold
    // separate records, so changing one leaves the other as it was.
    constexpr std::string_view table = "ct_item_new";
    LoadRecords(LoadRawTable(table), table, items, [](Item& item, const RawTable::Row&) {
        // Wraps like the 32-bit sum it is instead of overflowing.
        item.serve_id = static_cast<int32_t>(static_cast<uint32_t>(item.itemId) + 10000u);
    });
}

void Config::LoadItemNew() { LoadRecords("ct_item_new", itemsTables); }
void Config::LoadItemBox() { LoadRecords("ct_item_box", itemBoxTables); }

void Config::LoadItemFragment() {
    constexpr std::string_view table = "ct_item_fragment";
    LoadRecords(LoadRawTable(table), table, itemFragmentTables, [this](ItemFragmentTable& f, const RawTable::Row&) {
        // Builds the reverse index from target item to fragment while the records are read. The
        // index holds its own copy of the id, so changing a record later does not update it. The
        // result of Add is not tested, so fragments sharing a target do not stop the load.
        itemIDMapFragmentIDCache.Add(f.targetItemID, std::make_shared<int32_t>(f.itemId));
    });
}

void Config::LoadWeapon() { LoadRecords("ct_weapon", weapons); }
void Config::LoadWeaponUnlock() { LoadRecords("ct_weapon_unlock", weaponUnlocks); }
void Config::LoadWeaponForge() { LoadRecords("ct_weapon_forge", weaponForges); }
void Config::LoadLottery() { LoadRecords("ct_lottery", lotterys); }
void Config::LoadLotteryUnion() { LoadRecords("ct_lottery_union", lotteryUnions); }
void Config::LoadUserLvel() { LoadRecords("ct_user_level", userLvels); }
void Config::LoadSkill() { LoadRecords("ct_skill", skills); }
void Config::LoadUserName() { LoadRecords("ct_user_name", userNames); }
void Config::LoadScene() { LoadRecords("ct_scene", scene); }
void Config::LoadCompetition() { LoadRecords("ct_competition", competition); }
void Config::LoadMiniGame1() { LoadRecords("ct_mini_game1", miniGames1); }
void Config::LoadMiniGame2() { LoadRecords("ct_mini_game2", miniGames2); }
void Config::LoadMatchTask() { LoadRecords("ct_match_task", matchTask); }
void Config::LoadTurnTable() { LoadRecords("ct_lucky_turntable", turnTable); }
void Config::LoadExperssion() { LoadRecords("ct_experssion", experssion); }
void Config::LoadDuanWuTask() { LoadRecords("ct_duanwu_task", DuanWuTasks); }
void Config::LoadDailyQuest() { LoadRecords("ct_daily_quest", DailyQuests); }
void Config::LoadDailyQuestLucky() { LoadRecords("ct_dailyquest_lucky", DailyQuestLuckys); }
void Config::LoadDailyQuestReward() { LoadRecords("ct_dailyquest_reward", DailyQuestRewards); }
void Config::LoadNewShare() { LoadRecords("ct_newshare", NewShares); }
void Config::LoadRebateTask() { LoadRecords("ct_rebate_task", rebateTasks); }
void Config::LoadMerryChristmas() { LoadRecords("ct_egg", DictMerryChristmas); }
void Config::LoadMerryChristmasRanking() { LoadRecords("ct_egg_ranking", DictMerryChristmasRanking); }
void Config::LoadMerryChristmasTask() { LoadRecords("ct_egg_task", DictMerryChristmasTask); }
void Config::LoadMerryChristmasTips() { LoadRecords("ct_chrismas_tips", DictMerryChristmasTips); }
void Config::LoadBigMonsterReward() { LoadRecords("ct_big_monster_ranking", bigMonsterRewards); }
// Table and member names do not run parallel here: ct_shop fills storeConfigs while ct_store fills
// products. Likewise ct_weapon_upgrade fills forges, and ct_weapon_forge fills weaponForges.
void Config::LoadStoreConfig() { LoadRecords("ct_shop", storeConfigs); }
void Config::LoadProducts() { LoadRecords("ct_store", products); }
void Config::LoadNewbieTask() { LoadRecords("ct_newbie_task", newbieTaskConfig); }
void Config::LoadMoneyTree() { LoadRecords("ct_pocket_shop", moneyTree); }
void Config::LoadCardSys() { LoadRecords("ct_cardsys", configCardSys); }
void Config::LoadCardSysInfo() { LoadRecords("ct_cardsys_info", configCardSysInfo); }
void Config::LoadConfigBossEffect() { LoadRecords("ct_boss_base_effect", configBossEffectDic); }
void Config::LoadConfigWing() { LoadRecords("ct_wing", configWingsDic); }
void Config::LoadPaotai() { LoadRecords("ct_paotai", paotais); }
void Config::LoadForge() { LoadRecords("ct_weapon_upgrade", forges); }
void Config::LoadConfigMonopoly() { LoadRecords("ct_monopoly", configMonopolyDic); }
void Config::LoadConfigGuideInfo() { LoadRecords("ct_guide", guideInfoDic); }
void Config::LoadConfigEggTips() { LoadRecords("ct_egg_tips", configEggTips); }

void Config::LoadCannon() {
    constexpr std::string_view table = "ct_cannon";
    LoadRecords(LoadRawTable(table), table, cfgCannons, [this](Cannon& c, const RawTable::Row&) {
        // Ids of 0 or less are not indexed, because the first test keeps Add from being called;
        // two cannons with item_id 0 therefore both load. A positive item_id must be unique, or
        // looking up a cannon by its item would be ambiguous, so the second cannon with item_id
        // 500 throws.
        if (c.item_id > 0 && !_itemID2CannonIDCaches.Add(c.item_id, std::make_shared<int32_t>(c.cannonId)))
            throw CellError("item_id " + std::to_string(c.item_id) + " is already the item of another cannon");
    });
}

void Config::LoadCannonEffect() { LoadRecords("ct_cannon_effect", cannonEffects); }
void Config::LoadCannonSpeciality() { LoadRecords("ct_cannon_speciality", cannonSpeciality); }
void Config::LoadCannonFragment() { LoadRecords("ct_cannon_method", cannonMethods); }
void Config::LoadConfigSeries() { LoadRecords("ct_series", configSeriesDic); }

void Config::LoadAchievement() {
    // The three tables form one step: if the career table fails, the fish and activity tables are
    // not read either.
    LoadAchievementCareer();
    LoadAchievementFish();
    LoadAchievementActivity();
}
void Config::LoadAchievementCareer() { LoadRecords("ct_achievement_career", achievementCareer); }
void Config::LoadAchievementFish() { LoadRecords("ct_achievement_fish", achievementFish); }
void Config::LoadAchievementActivity() { LoadRecords("ct_achievement_activity", achievementActivity); }

void Config::LoadFragmentMap() {
    constexpr std::string_view table = "ct_fragment_map";
    const RawTable raw = LoadRawTable(table);
    const int column = raw.ColumnIndex("item");
    for (const auto row : raw) {
        // Tested per row, so the error can name a line, and a table without rows loads as an empty
        // map even when the column is absent.
        if (column < 0) throw ConfigLoadError(std::string(table), row.line(), "no column \"item\"");
        try {
            const int32_t key = cell::Int(row.key());
            // The item cell is converted before Add looks at the key, so a row with both a bad
            // cell and a repeated key reports the cell.
            if (!fragmentMap.Add(key, std::make_shared<int32_t>(cell::Int(row.Cell(static_cast<size_t>(column))))))
                throw CellError("key " + config_detail::Quote(row.key()) + " repeats an earlier key");
        } catch (const CellError& e) {
            // A CellError knows just the text of the problem; the table and line are added here.
            throw ConfigLoadError(std::string(table), row.line(), e.what());
        }
    }
}

// ---- access by name ----

namespace {

// The member pointer is a template argument, so each map gets a plain function of its own that
// fits the function pointers in MapInfo.
template <auto M>
size_t MapSize(const Config& c) {
    return (c.*M).size();
}

template <auto M>
const void* MapFind(const Config& c, const engine::Value& key) {
    const auto& map = c.*M;
    using K = typename std::remove_cvref_t<decltype(map)>::key_type;
    // A key of the wrong kind answers null, the same as an absent key. The result loses its type
    // as const void*, so the caller needs the schema of the MapInfo to read it.
    if constexpr (std::is_same_v<K, std::string>) {
        return key.isString() ? map.Find(key.AsString()) : nullptr;
    } else {
        if (!key.isInt()) return nullptr;
        const int64_t k = key.AsInt();
        // Without this test the cast below would wrap: 4294967397 would find the record of key
        // 101.
        if (k < INT32_MIN || k > INT32_MAX) return nullptr;
        return map.Find(static_cast<int32_t>(k));
    }
}

template <auto M>
Config::MapInfo Describe(std::string_view name) {
    using Map = std::remove_cvref_t<decltype(std::declval<Config&>().*M)>;
    using V = typename Map::mapped_type;
    const RecordSchema* schema = nullptr;
    // Record types that offer a Schema function get its address; plain int32_t, std::string and
    // Json values have none, and the pointer stays null.
    if constexpr (requires { V::Schema(); }) schema = &V::Schema();
    return {name, schema, std::is_same_v<typename Map::key_type, std::string>, &MapSize<M>, &MapFind<M>};
}

// Takes the name and the pointer from one token, so they cannot disagree. Renaming a member thus
// also changes the name that FindMap answers to.
#define CFG_MAP_INFO(field) Describe<&Config::field>(#field),

}  // namespace

std::span<const Config::MapInfo> Config::Maps() {
    // Built once, on first use. An entry holds no instance, just functions that take one, so a
    // MapInfo pointer stays valid across Init and Clear. A map missing from this list cannot be
    // reached by name.
    static const MapInfo maps[] = {
        CFG_MAP_INFO(achievementCareer) CFG_MAP_INFO(achievementFish) CFG_MAP_INFO(achievementActivity)
        CFG_MAP_INFO(bigMonsterRewards) CFG_MAP_INFO(configBossEffectDic) CFG_MAP_INFO(cfgCannons)
        CFG_MAP_INFO(cannons) CFG_MAP_INFO(_itemID2CannonIDCaches) CFG_MAP_INFO(cannonEffects)
        CFG_MAP_INFO(cannonMethods) CFG_MAP_INFO(cannonSpeciality) CFG_MAP_INFO(configCardSysInfo)
        CFG_MAP_INFO(configCardSys) CFG_MAP_INFO(competition) CFG_MAP_INFO(DailyQuests)
        CFG_MAP_INFO(DailyQuestLuckys) CFG_MAP_INFO(DailyQuestRewards) CFG_MAP_INFO(DuanWuTasks)
        CFG_MAP_INFO(configEggTips) CFG_MAP_INFO(experssion) CFG_MAP_INFO(fishes) CFG_MAP_INFO(fishFrames)
        CFG_MAP_INFO(forges) CFG_MAP_INFO(fragmentMap) CFG_MAP_INFO(guideInfoDic) CFG_MAP_INFO(items)
        CFG_MAP_INFO(itemBoxTables) CFG_MAP_INFO(itemFragmentTables) CFG_MAP_INFO(itemIDMapFragmentIDCache)
        CFG_MAP_INFO(itemsTables) CFG_MAP_INFO(strs) CFG_MAP_INFO(lotterys) CFG_MAP_INFO(lotteryUnions)
        CFG_MAP_INFO(matchTask) CFG_MAP_INFO(DictMerryChristmas) CFG_MAP_INFO(DictMerryChristmasRanking)
        CFG_MAP_INFO(DictMerryChristmasTask) CFG_MAP_INFO(DictMerryChristmasTips) CFG_MAP_INFO(miniGames1)
        CFG_MAP_INFO(miniGames2) CFG_MAP_INFO(moneyTree) CFG_MAP_INFO(configMonopolyDic) CFG_MAP_INFO(NewShares)
        CFG_MAP_INFO(newbieTaskConfig) CFG_MAP_INFO(paotais) CFG_MAP_INFO(publicConfigers)
        CFG_MAP_INFO(rebateTasks) CFG_MAP_INFO(scene) CFG_MAP_INFO(configSeriesDic) CFG_MAP_INFO(storeConfigs)
        CFG_MAP_INFO(skills) CFG_MAP_INFO(products) CFG_MAP_INFO(products3) CFG_MAP_INFO(turnTable)
        CFG_MAP_INFO(userLvels) CFG_MAP_INFO(userNames) CFG_MAP_INFO(weapons) CFG_MAP_INFO(weaponForges)
        CFG_MAP_INFO(weaponUnlocks) CFG_MAP_INFO(configWingsDic)
    };
    return maps;
}

const Config::MapInfo* Config::FindMap(std::string_view name) {
    // A linear search with an exact, case-sensitive match.
    for (const auto& m : Maps())
        if (m.name == name) return &m;
    return nullptr;
}

// ---- localisation ----

std::string Config::Str(std::string_view key) {
    const std::string* text = inst().strs.Find(std::string(key));
    // Just a text that was found is unescaped; a missing key comes back unchanged, even with a
    // backslash-n in it.
    return text ? cell::UnescapeNewlines(*text) : std::string(key);
}

namespace {

std::string_view TrimLeft(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    return s;
}

std::string_view TrimRight(std::string_view s) {
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

// The composite format rules, checked strictly: every "{" opens an item "{index[,align][:spec]}"
// whose index names an argument, and every lone "}" is an error. Spaces may follow the index and
// precede the alignment, as the formatter reads them.
void CheckComposite(std::string_view f, size_t argCount) {
    // This throws every time, and the code below relies on it: after a failed test it uses its
    // values without checking again.
    auto fail = [&](const char* why) {
        throw std::invalid_argument("format " + config_detail::Quote(f) + ": " + why);
    };
    for (size_t i = 0; i < f.size(); ++i) {
        if (f[i] == '}') {
            if (i + 1 < f.size() && f[i + 1] == '}') {
                ++i;
                continue;
            }
            fail("a lone \"}\"");
        }
        if (f[i] != '{') continue;
        if (i + 1 < f.size() && f[i + 1] == '{') {
            ++i;
            continue;
        }
        // The first closing brace ends the item, so a doubled one is not an escape inside it: in
        // {0:D2}}} the item is {0:D2} and the remaining pair is a literal brace.
        const size_t close = f.find('}', i + 1);
        if (close == std::string_view::npos) fail("an item is not closed");
        std::string_view item = f.substr(i + 1, close - i - 1);
        if (item.find('{') != std::string_view::npos) fail("a \"{\" inside an item");
        // The format spec is cut off first and not checked, so a comma within it is not taken for
        // an alignment.
        item = item.substr(0, item.find(':'));
        std::string_view index = item;
        if (const size_t comma = item.find(','); comma != std::string_view::npos) {
            index = item.substr(0, comma);
            // For {0 , -5} the index part is 0 with a trailing space and the alignment becomes 5
            // once the space and the minus are removed. A space after the number is refused.
            std::string_view align = TrimLeft(item.substr(comma + 1));
            if (!align.empty() && align.front() == '-') align.remove_prefix(1);
            if (align.empty() || align.find_first_not_of("0123456789") != std::string_view::npos)
                fail("an alignment is not a number");
        }
        index = TrimRight(index);
        // Six digits at most keep std::stoul below from going out of range. A space before the
        // index fails, since just the right side is trimmed.
        if (index.empty() || index.size() > 6 || index.find_first_not_of("0123456789") != std::string_view::npos)
            fail("an item index is not a number");
        // Indexes start at 0: with two arguments {1} passes and {2} throws.
        if (std::stoul(std::string(index)) >= argCount) fail("an item index is past the last argument");
        // The loop's own increment then steps past the closing brace.
        i = close;
    }
}

}  // namespace

std::string Config::StrFormat(std::string_view key, const engine::Args& args) {
    const std::string format = Str(key);
    // Checked before formatting, so a malformed text throws instead of reaching the formatter. For
    // a missing key, Str returns the key itself, which is then the format: without braces it
    // passes the check whatever the arguments are.
    CheckComposite(format, args.size());
    return framework::FormatComposite(format, args);
}

}  // namespace fishing
