#pragma once
// The fishing game's configuration tables: the "ct_" tab-separated tables and the "cj_public"
// settings document of the base package, read by Init in a fixed order into typed record maps
// and looked up by key from then on. Downloaded logic reaches the records and their fields by
// name (ConfigSchema.h, FindMap), so every name here is part of that interface.
//
// Lookups read the current instance; before the first Init and after Clear that is an empty
// instance, so every lookup answers as for an absent key. A lookup hands out the stored record
// itself (changing it changes the table); it lives until the next Init or Clear.
#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "fishing/foundation/config/ConfigLoadError.h"
#include "fishing/foundation/config/ConfigRecords.h"
#include "fishing/foundation/config/OrderedMap.h"
#include "fishing/foundation/config/RawTable.h"
#include "platform/core/Value.h"

namespace fishing {

// The battle's own tables (fish kinds, routes, tracks) that Reset loads after the configuration;
// the battle installs them.
struct BattleTableLoaders {
    std::function<void()> FishTypeInit;
    std::function<void()> PathInit;
    std::function<void()> TrackInit;
};

class Config {
public:
    using Fish = records::Fish;
    using FishFrame = records::FishFrame;
    using Weapon = records::Weapon;
    using WeaponUnlock = records::WeaponUnlock;
    using WeaponForge = records::WeaponForge;
    using Forge = records::Forge;
    using Skill = records::Skill;
    using ConfigBossEffect = records::ConfigBossEffect;
    using Item = records::Item;
    using ItemTable = records::ItemTable;
    using ItemBoxTable = records::ItemBoxTable;
    using ItemFragmentTable = records::ItemFragmentTable;
    using ConfigShop = records::ConfigShop;
    using ProductConf = records::ProductConf;
    using ProductConf3 = records::ProductConf3;
    using Lottery = records::Lottery;
    using LotteryUnion = records::LotteryUnion;
    using ConfigTurnTable = records::ConfigTurnTable;
    using MoneyTree = records::MoneyTree;
    using ConfigCardSys = records::ConfigCardSys;
    using ConfigCardSysInfo = records::ConfigCardSysInfo;
    using ConfigMatchTask = records::ConfigMatchTask;
    using DailyQuest = records::DailyQuest;
    using DailyQuestLucky = records::DailyQuestLucky;
    using DailyQuestReward = records::DailyQuestReward;
    using DuanWuTask = records::DuanWuTask;
    using MerryChristmasTask = records::MerryChristmasTask;
    using NewbieTaskConfig = records::NewbieTaskConfig;
    using NewShare = records::NewShare;
    using RebateTask = records::RebateTask;
    using MerryChristmas = records::MerryChristmas;
    using MerryChristmasRanking = records::MerryChristmasRanking;
    using MerryChristmasTips = records::MerryChristmasTips;
    using ConfigEggTips = records::ConfigEggTips;
    using BigMonsterReward = records::BigMonsterReward;
    using ConfigAchievement = records::ConfigAchievement;
    using ConfigScene = records::ConfigScene;
    using ConfigCompetition = records::ConfigCompetition;
    using ConfigMiniGame1 = records::ConfigMiniGame1;
    using ConfigMiniGame2 = records::ConfigMiniGame2;
    using ConfigMonopoly = records::ConfigMonopoly;
    using ConfigGuideInfo = records::ConfigGuideInfo;
    using UserLvel = records::UserLvel;
    using UserName = records::UserName;
    using ConfigExperssion = records::ConfigExperssion;
    using Cannon = records::Cannon;
    using CannonEffect = records::CannonEffect;
    using CannonSpeciality = records::CannonSpeciality;
    using CannonSpecialityLevel = records::CannonSpecialityLevel;
    using CannonMethod = records::CannonMethod;
    using ConfigSeries = records::ConfigSeries;
    using Paotai = records::Paotai;
    using ConfigWing = records::ConfigWing;

    template <class V>
    using IntMap = OrderedMap<int32_t, V>;
    template <class V>
    using TextMap = OrderedMap<std::string, V>;
    using Json = nlohmann::ordered_json;

    Config();

    // ---- lifecycle ----
    // The current instance: the one Init filled (or is filling), or the empty one.
    static Config& inst();
    // True between an Init and the next Clear.
    static bool HasInstance();
    // Replaces the instance with a new one and loads every table into it. A table that fails
    // is logged with its name and row and the error is rethrown; the tables loaded before it
    // stay, every later one stays empty.
    static void Init();
    static void Reload() { Init(); }
    // Init, then the battle's fish kinds, routes and tracks, in that order.
    static void Reset();
    static void Clear();
    static void InstallBattleLoaders(BattleTableLoaders loaders);

    // ---- reading tables ----
    static RawTable LoadRawTable(std::string_view tableName, std::string_view config = "Config");
    static RawTable LoadRawTable(std::string_view tableName, std::vector<std::string>& fields,
                                 std::string_view config = "Config");
    // The settings document as one JSON object, members in document order.
    static Json LoadJsonFile(std::string_view tableName);

    // ---- access by name, for downloaded logic ----
    struct MapInfo {
        std::string_view name;            // the field name: "weapons", "fishes", ...
        const RecordSchema* schema;       // null for the id-to-id maps and the text map
        bool textKey;
        size_t (*size)(const Config&);
        // The record stored under a key (an Int value for int keys, a String for text keys).
        const void* (*find)(const Config&, const engine::Value& key);
    };
    static std::span<const MapInfo> Maps();
    static const MapInfo* FindMap(std::string_view name);

    // ---- fish, weapons, skills, boss effects ----
    static Fish* GetFish(int32_t fishResId);
    static float GetFishPriority(int32_t fishResId);
    static float GetFishEffectPriority(int32_t fishResId);
    static FishFrame* GetFishFrame(int32_t fishResId);
    static const std::vector<int32_t>* NormalFrames(int32_t fishResId);
    static const std::vector<int32_t>* CatchFrames(int32_t fishResId);
    static Weapon* GetWeapon(int32_t weaponId);
    static int64_t GetWeaponCost(int32_t weaponId);
    static int32_t GetWeaponSpeed(int32_t weaponId);
    static std::string GetWeaponName(int32_t weaponId);
    static int32_t GetWeaponAddition(int32_t weaponId);
    static WeaponUnlock* GetWeaponUnlock(int32_t weaponId);
    static WeaponForge* GetWeaponForge(int32_t weaponId);
    static Forge* GetForge(int32_t weaponId);
    static Skill* GetSkill(int32_t skillId);
    static int32_t GetSkillCost(int32_t skillId);
    static int32_t GetSkillWeapon(int32_t skillId);
    static ConfigBossEffect* GetConfigBossEffect(int32_t rank);
    static void GetDropItemId(const std::vector<std::string>& strs, std::vector<int32_t>& list);

    // ---- items, shop, lottery ----
    static constexpr int32_t kGold = 101;
    static constexpr int32_t kDiamond = 102;
    // The currencies are built anew on every call; other ids come from the item table.
    static std::shared_ptr<Item> GetItem(int32_t itemId);
    static std::optional<std::string> GetItemIcon(int32_t itemId);
    static std::string GetItemIcon(std::string_view name);
    static std::string GetItemBigIcon(std::string_view name);
    static int32_t GetItemId(std::string_view name);
    static int32_t GetServeId(int32_t itemId);
    static int32_t GetItemIdByIcon(std::string_view icon);
    static ItemTable* GetItemTable(int32_t itemId);
    static ItemBoxTable* GetItemBoxTable(int32_t itemId);
    static ItemFragmentTable* GetItemFragmentTable(int32_t itemId);
    static int32_t FragmentID2ItemID(int32_t fragmentID);
    static int32_t ItemID2FragmentID(int32_t itemID);
    static int32_t ItemID2FragmentIDNoError(int32_t itemID);
    static std::optional<std::string> GetFragmentItemName(std::string_view name);
    static int32_t FragmentId2ArtifaceId(int32_t fragmentId);
    static void ReplaceItemDescAction() {}
    static ConfigShop* GetStoreConfig(int32_t goodsId);
    static int32_t GetInnerId(int64_t coupon);
    static ProductConf* GetProduct(const std::string& productId);
    static Lottery* GetLottery(int32_t lotteryId);
    static int64_t GetLotteryThreshold(int32_t lotteryId);
    static int32_t GetLotterPrize(int32_t lotteryId, std::string_view index);
    static int64_t GetLotteryPrizeNum(int32_t lotteryId, std::string_view index);
    static std::string GetLotteryPrizeIcon(int32_t lotteryId, std::string_view index);
    static LotteryUnion* GetLotteryUnion(int32_t lotteryId);
    static int32_t GetLotteryUnionThreshold(int32_t lotteryId);
    static int32_t GetLotteryUnionPrize(int32_t lotteryId, std::string_view index);
    static int32_t GetLotteryUnionPrizeNum(int32_t lotteryId, std::string_view index);
    static std::string GetLotteryUnionPrizeIcon(int32_t lotteryId, std::string_view index);
    static ConfigTurnTable* GetTurnTable(int32_t index);
    static MoneyTree* GetMoneyTree(int32_t id);
    static ConfigCardSys* GetCardSys(int32_t itemId);
    static ConfigCardSysInfo* GetCardSysInfo(int32_t itemId);

    // ---- quests, tasks, events, old achievements ----
    static ConfigMatchTask* GetMatchTask(int32_t index);
    static DailyQuest* GetDailyQuest(int32_t quest_id);
    static DailyQuestLucky* GetDailyQuestLucky(int32_t position_id);
    static DailyQuestReward* GetDailyQuestReward(int32_t reward_lvl);
    static DuanWuTask* GetDuanWuTask(int32_t taskId);
    static NewbieTaskConfig* GetNewbieTask(int32_t id);
    static NewShare* GetNewShare(int32_t day_id);
    static RebateTask* GetRebateTask(int32_t taskId);
    static std::string GetAccumulativeAmount(int32_t taskId);
    static std::optional<std::string> GetRebateTaskTips1(int32_t taskId);
    static std::optional<std::string> GetRebateTaskTips2(int32_t taskId);
    static std::optional<std::string> GetRebateTaskTips3(int32_t taskId);
    static MerryChristmas* GetMerryChristmas(int32_t position_id);
    static MerryChristmasRanking* GetMerryChristmasRanking(int32_t rank);
    static MerryChristmasTask* GetMerryChristmasTask(int32_t task_id);
    static MerryChristmasTips* GetMerryChristmasTtips(int32_t position_id);
    static int32_t GetConfigEggId(int32_t id);
    static int32_t GetEggInnerId(int32_t itemId);
    static BigMonsterReward* GetBigMonsterReward(int32_t rank);
    static ConfigAchievement* GetAchievement(const std::string& id);

    // ---- scenes, competitions, mini games, guide, players, public settings ----
    static ConfigScene* GetScene(const std::string& farmName);
    static ConfigCompetition* GetCompetition(int32_t index);
    static ConfigMiniGame1* GetMiniGame1(int32_t level);
    static ConfigMiniGame2* GetMiniGame2(int32_t level);
    static int32_t GetUulockWeapon(int32_t level);
    static int32_t GetMinGold(int32_t level);
    static ConfigMonopoly* GetConfigMonopoly(int32_t rank);
    static ConfigGuideInfo* GetConfigGuideInfo(int32_t id);
    static UserLvel* GetUserLvel(int32_t level);
    static UserName* GetUserName(int32_t id);
    static ConfigExperssion* GetExperssionById(int32_t index);
    static const IntMap<ConfigExperssion>& GetExperssion();
    // The typed settings raise std::out_of_range for a missing member and the JSON reader's
    // conversion error for a value that does not convert (see services::JsonUtility).
    static bool IsUseFishMedal();
    // Member name to value, in document order; empty when the member is missing.
    static std::vector<std::pair<int32_t, int32_t>> WeekMemberReward();
    static std::vector<std::pair<int32_t, int32_t>> RealNameAuthReward();
    static std::optional<std::string> RealNameAuthUrl();
    static int32_t CloudId();
    static std::optional<std::string> BIReportUrl();
    static int32_t vipRecharge(int32_t vipLevel);
    static int32_t MultiplyBase();
    static int64_t ChangeRedNum();
    static int64_t ChangeBlackNum();
    static std::vector<int64_t> BigwinBroadcastVoiceNums();

    // ---- localisation ----
    // The text of a key with backslash-n as a line feed, or the key itself.
    static std::string Str(std::string_view key);
    // Str(key) as a composite format ("{0}", "{0:D2}", "{0,5}", "{{"); a placeholder past the
    // last argument or a malformed one throws std::invalid_argument.
    static std::string StrFormat(std::string_view key, const engine::Args& args);

    // ---- cannons ----
    // Replaces the owned set with the table's cannons of these ids, in order; ids the table
    // lacks are skipped; a repeated id throws after the ids before it were added.
    static void RefreshCannon(const std::vector<int32_t>& cannonIds);
    static std::vector<Cannon*> GetCannons();
    static Cannon* GetCannon(int32_t id);
    static Cannon* GetCfgCannon(int32_t id);
    static std::string GetCannonResStr(int32_t id);
    static int32_t ItemID2CannonID(int32_t itemID);
    static CannonEffect* GetCannonEffect(int32_t id);
    static CannonMethod* GetCannonMethod(int32_t id);
    static CannonSpeciality* GetCannonSpeciality(int32_t id);
    static std::string GetCannonSpecialityDesc(int32_t id, int32_t curLevel);
    static int32_t GetCannonSpecialityUnlockedDesc(int32_t id, int32_t curLevel, std::string& str);
    static std::string GetCannonUnlockedSpecialityDesc(int32_t cannonId, int32_t curLevel);
    static ConfigSeries* GetSeries(int32_t id);
    static Paotai* GetPaotai(int32_t cannonId);
    static ConfigWing* GetConfigWing(int32_t rank);
    static std::vector<ConfigWing*> GetConfigWings();
    static void LoadLevels(CannonSpeciality& cf, std::string_view unlock);

    // ---- the tables ----
    TextMap<ConfigAchievement> achievementCareer;
    TextMap<ConfigAchievement> achievementFish;
    TextMap<ConfigAchievement> achievementActivity;
    IntMap<BigMonsterReward> bigMonsterRewards;
    IntMap<ConfigBossEffect> configBossEffectDic;
    IntMap<Cannon> cfgCannons;
    IntMap<Cannon> cannons;
    IntMap<int32_t> _itemID2CannonIDCaches{1000};
    IntMap<CannonEffect> cannonEffects;
    IntMap<CannonMethod> cannonMethods;
    IntMap<CannonSpeciality> cannonSpeciality;
    IntMap<ConfigCardSysInfo> configCardSysInfo;
    IntMap<ConfigCardSys> configCardSys;
    IntMap<ConfigCompetition> competition;
    IntMap<DailyQuest> DailyQuests;
    IntMap<DailyQuestLucky> DailyQuestLuckys;
    IntMap<DailyQuestReward> DailyQuestRewards;
    IntMap<DuanWuTask> DuanWuTasks;
    IntMap<ConfigEggTips> configEggTips;
    IntMap<ConfigExperssion> experssion;
    IntMap<Fish> fishes;
    IntMap<FishFrame> fishFrames;
    IntMap<Forge> forges;
    IntMap<int32_t> fragmentMap;
    IntMap<ConfigGuideInfo> guideInfoDic;
    IntMap<Item> items;
    IntMap<ItemBoxTable> itemBoxTables;
    IntMap<ItemFragmentTable> itemFragmentTables;
    IntMap<int32_t> itemIDMapFragmentIDCache;
    IntMap<ItemTable> itemsTables;
    TextMap<std::string> strs;
    IntMap<Lottery> lotterys;
    IntMap<LotteryUnion> lotteryUnions;
    IntMap<ConfigMatchTask> matchTask;
    IntMap<MerryChristmas> DictMerryChristmas;
    IntMap<MerryChristmasRanking> DictMerryChristmasRanking;
    IntMap<MerryChristmasTask> DictMerryChristmasTask;
    IntMap<MerryChristmasTips> DictMerryChristmasTips;
    IntMap<ConfigMiniGame1> miniGames1;
    IntMap<ConfigMiniGame2> miniGames2;
    IntMap<MoneyTree> moneyTree;
    IntMap<ConfigMonopoly> configMonopolyDic;
    IntMap<NewShare> NewShares;
    IntMap<NewbieTaskConfig> newbieTaskConfig;
    IntMap<Paotai> paotais;
    TextMap<Json> publicConfigers;
    Json jObjPublicConfig;
    IntMap<RebateTask> rebateTasks;
    TextMap<ConfigScene> scene;
    IntMap<ConfigSeries> configSeriesDic;
    IntMap<ConfigShop> storeConfigs;
    IntMap<Skill> skills;
    TextMap<ProductConf> products;
    TextMap<ProductConf3> products3;
    IntMap<ConfigTurnTable> turnTable;
    IntMap<UserLvel> userLvels;
    IntMap<UserName> userNames;
    IntMap<Weapon> weapons;
    IntMap<WeaponForge> weaponForges;
    IntMap<WeaponUnlock> weaponUnlocks;
    IntMap<ConfigWing> configWingsDic;

    // One step of Init: its loader's name and what it runs.
    struct Step {
        std::string_view loader;
        void (Config::*run)();
    };
    static std::span<const Step> Steps();

private:
    void LoadPublicConfigs();
    void LoadLanguage();
    void LoadFish();
    void LoadFishFrame();
    void LoadItem();
    void LoadItemNew();
    void LoadItemBox();
    void LoadItemFragment();
    void LoadWeapon();
    void LoadWeaponUnlock();
    void LoadWeaponForge();
    void LoadLottery();
    void LoadLotteryUnion();
    void LoadUserLvel();
    void LoadSkill();
    void LoadUserName();
    void LoadScene();
    void LoadCompetition();
    void LoadMiniGame1();
    void LoadMiniGame2();
    void LoadMatchTask();
    void LoadTurnTable();
    void LoadExperssion();
    void LoadDuanWuTask();
    void LoadDailyQuest();
    void LoadDailyQuestLucky();
    void LoadDailyQuestReward();
    void LoadNewShare();
    void LoadRebateTask();
    void LoadMerryChristmas();
    void LoadMerryChristmasRanking();
    void LoadMerryChristmasTask();
    void LoadMerryChristmasTips();
    void LoadBigMonsterReward();
    void LoadStoreConfig();
    void LoadProducts();
    void LoadNewbieTask();
    void LoadMoneyTree();
    void LoadCardSys();
    void LoadCardSysInfo();
    void LoadConfigBossEffect();
    void LoadConfigWing();
    void LoadPaotai();
    void LoadForge();
    void LoadConfigMonopoly();
    void LoadConfigGuideInfo();
    void LoadConfigEggTips();
    void LoadCannon();
    void LoadCannonEffect();
    void LoadCannonSpeciality();
    void LoadCannonFragment();
    void LoadConfigSeries();
    void LoadAchievement();
    void LoadAchievementCareer();
    void LoadAchievementFish();
    void LoadAchievementActivity();
    void LoadFragmentMap();
};

}  // namespace fishing
