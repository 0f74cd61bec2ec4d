#pragma once
// The three newer achievement catalogues ("ct_achievement_*_new"), each a single instance loaded
// on first use and kept for the run. Records are found by id and by group ("secondary": the
// first record of the group in table order).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "fishing/foundation/config/ConfigRecords.h"
#include "fishing/foundation/config/OrderedMap.h"

namespace fishing {

using AchievementsInfo = records::AchievementsInfo;

class AchievementTable {
public:
    AchievementsInfo* GetAchievementsInfo(int64_t achievementId) const { return _decorationTables.Find(achievementId); }
    AchievementsInfo* GetAchievementsInfo(const std::string& secondary) const { return _nameTabs.Find(secondary); }
    size_t size() const { return _decorationTables.size(); }

protected:
    // Reads the table; a row that does not convert, or an id given twice, stops the load with a
    // ConfigLoadError at that row, keeping the rows read before it. The fish catalogue also
    // reads its boss columns.
    void Load(std::string_view table, bool bossColumns);

    OrderedMap<int64_t, AchievementsInfo> _decorationTables;
    OrderedMap<std::string, AchievementsInfo> _nameTabs;
};

// The instance is stored before it loads, so a load that fails part-way stays as it is for the
// rest of the run (the error reaches the first caller). ResetInstance drops it (tests, reload).
#define FISHING_ACHIEVEMENT_TABLE(Name)              \
    class Name : public AchievementTable {           \
    public:                                          \
        static Name& Instance();                     \
        static void ResetInstance();                 \
    };
FISHING_ACHIEVEMENT_TABLE(ConfigAchievementFish)
FISHING_ACHIEVEMENT_TABLE(ConfigAchievementCareer)
FISHING_ACHIEVEMENT_TABLE(ConfigAchievementActivity)
#undef FISHING_ACHIEVEMENT_TABLE

}  // namespace fishing
