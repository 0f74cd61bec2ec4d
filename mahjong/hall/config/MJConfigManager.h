#pragma once
// Typed access to three of the hall's JSON files: the item catalogue, the decoration effects and
// the rank items. PreloadJsonFiles brings the first two into memory one after another and
// parses them; each getter parses its file on first demand (at once when the text is already in
// memory, else when the read completes: until then it answers null). Effect look-ups fall back
// to the entry "-1"; with neither, and for a rank key that is not there, they answer null.
// A file that does not parse is logged and its record stays null. Main thread only.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "framework/core/Singleton.h"
#include "mahjong/hall/config/ConfigRecords.h"

namespace mahjong {

class MJConfigManager : public framework::Singleton<MJConfigManager> {
public:
    using ItemMap = std::map<std::string, ItemConfig>;
    using RankItemMap = std::map<std::string, RankItemConfig>;

    static constexpr const char* kItemsPath = "Assets/AssetsMJ/ABRes/Configs/items_config.json";
    static constexpr const char* kEffectsPath = "Assets/AssetsMJ/ABRes/Configs/effects_config.json";
    static constexpr const char* kRankItemPath = "Assets/AssetsMJ/ABRes/Configs/rank_item.json";

    const std::vector<std::pair<std::string, std::string>> jsonFiles{{"items_config", kItemsPath},
                                                                     {"effects_config", kEffectsPath}};
    const std::vector<int32_t> tableChengHaoEffIds{8911, 8912, 8913, 8914, 8915};
    int32_t preloadJsonCnt = 0;

    void Init() { PreloadJsonFiles(); }
    void PreloadJsonFiles();

    const ItemMap* GetItemsConfig();
    const EffectsConfig* GetEffectsConfig();
    const RankItemMap* GetRankItemsConfig();
    const RankItemConfig* GetRankItemConfig(const std::string& key);

    const EffectHuConfig* GetHuPaiEffectConfig(int64_t effectId);
    const EffectChuConfig* GetChuPaiEffectConfig(int64_t effectId);
    const EffectHeadFreamConfig* GetHeadFreamEffectConfig(int64_t id);
    const EffectTableConfig* GetTableConfig(int64_t tableId);
    bool IsKindOfTableChengHaoEff(int64_t id) const;

private:
    void ReadText(const std::string& path, std::function<void(const std::string&)> parse);
    // While the slot is empty its file is asked for; the first answer that reads fills it.
    template <class T>
    const T* LoadOnce(std::unique_ptr<T> MJConfigManager::*slot, const char* path,
                      std::unique_ptr<T> (*read)(const std::string& path, const std::string& text));

    std::unique_ptr<ItemMap> itemConfigs;
    std::unique_ptr<RankItemMap> _rankItemConfigs;
    std::unique_ptr<EffectsConfig> effectsConfig;
};

}  // namespace mahjong
