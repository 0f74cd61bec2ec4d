#pragma once
// Expands the server's fish groups into pending waves, kept in ascending entry time: ordinary
// fish, and fish of "unfreeze" tracks that swim on while the table is frozen. The battle scene
// takes the waves that are due. Main thread only.
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "fishing/battle/fish/FishGroup.h"
#include "fishing/battle/fish/FishWave.h"

namespace fishing {

class FishManager {
public:
    std::deque<FishWave> fishes;
    std::deque<FishWave> fishesBD;

    void Init(const std::vector<FishGroup>& groups, double frozenTime);
    // Boss groups that already lost a fish are not brought back.
    void SyncFish(const std::vector<FishGroup>& groups, double frozenTime);
    void Cache(const std::string& trackFile, int32_t startFishId, double enterTime,
               const std::vector<int32_t>& diedFishes, double frozenTime);
    void Clear();

    std::optional<FishWave> Fetch(double serverTimeElapse);
    std::optional<FishWave> FetchBD(double serverTimeElapse);

    void Freeze(double frozenTime);
    void Unfreeze(double frozenBgnTime, double frozenEndTime);

    std::optional<FishWave> GetByFishId(int32_t fishId) const;
    std::vector<FishWave> GetByFishResId(int32_t fishResId) const;
    void DeleteByFishId(int32_t fishId);
    void DeleteByFishIds(const std::vector<int32_t>& ids);
    void DeleteByFishResId(int32_t fishResId);
};

}  // namespace fishing
