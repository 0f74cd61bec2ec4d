#include "fishing/foundation/config/AchievementTables.h"

#include "fishing/foundation/config/CellConvert.h"
#include "fishing/foundation/config/Config.h"
#include "fishing/foundation/config/ConfigLoader.h"

namespace fishing {
namespace {

int32_t DropItem(std::string_view cell) {
    if (cell == "-1") return 0;
    return static_cast<int32_t>(static_cast<uint32_t>(cell::Int(cell)) - 10000u);
}

std::string_view Column(const RawTable::Row& row, std::string_view table, std::string_view name) {
    auto cell = row.Get(name);
    if (!cell) throw ConfigLoadError(std::string(table), row.line(), "no column \"" + std::string(name) + "\"");
    return *cell;
}

}  // namespace

void AchievementTable::Load(std::string_view table, bool bossColumns) {
    const RawTable raw = Config::LoadRawTable(table);
    _decorationTables.Clear();
    _nameTabs.Clear();
    const config_detail::ColumnPlan plan(AchievementsInfo::Schema(), raw, table);
    for (const auto row : raw) {
        auto info = std::make_shared<AchievementsInfo>();
        plan.Fill(info.get(), row);
        if (bossColumns) {
            try {
                const auto parts = cell::Split(Column(row, table, "position"), '|');
                if (parts.size() >= 6) {
                    info->BossPos = {cell::Float(parts[0]), cell::Float(parts[1]), cell::Float(parts[2])};
                    info->BossScale = {cell::Float(parts[3]), cell::Float(parts[4]), cell::Float(parts[5])};
                }
                info->BossDesc = std::string(Column(row, table, "desc1"));
                info->BossDropItem1 = DropItem(Column(row, table, "item_icon1"));
                info->BossDropItem2 = DropItem(Column(row, table, "item_icon2"));
            } catch (const CellError& e) {
                throw ConfigLoadError(std::string(table), row.line(), e.what());
            }
        }
        if (!_decorationTables.Add(info->Id, info))
            throw ConfigLoadError(std::string(table), row.line(), "id " + std::to_string(info->Id) + " is given twice");
        _nameTabs.Add(info->Secondary, info);
    }
}

#define FISHING_ACHIEVEMENT_INSTANCE(Name, table, boss) \
    namespace {                                          \
    std::unique_ptr<Name>& Name##Slot() {                \
        static std::unique_ptr<Name> slot;               \
        return slot;                                     \
    }                                                    \
    }                                                    \
    Name& Name::Instance() {                             \
        auto& slot = Name##Slot();                       \
        if (!slot) {                                     \
            slot = std::make_unique<Name>();             \
            slot->Load(table, boss);                     \
        }                                                \
        return *slot;                                    \
    }                                                    \
    void Name::ResetInstance() { Name##Slot().reset(); }

FISHING_ACHIEVEMENT_INSTANCE(ConfigAchievementFish, "ct_achievement_fish_new", true)
FISHING_ACHIEVEMENT_INSTANCE(ConfigAchievementCareer, "ct_achievement_career_new", false)
FISHING_ACHIEVEMENT_INSTANCE(ConfigAchievementActivity, "ct_achievement_activity_new", false)

}  // namespace fishing
