/*
 * Keeps two lists of waiting waves sorted by entry time and hands them out one at a time as they
 * fall due. Init and SyncFish pass each group to Cache, which drops dead or finished fish and
 * files the rest by track name. Fetch and FetchBD then take from the front of their own list.
 * Freeze and Unfreeze change the ordinary list only, while lookups and deletions cover both.
 */
#include "fishing/battle/fish/FishManager.h"

#include <algorithm>

#include "fishing/battle/routes/Track.h"
#include "fishing/foundation/constants/Events.h"
#include "fishing/foundation/core/Utils.h"
#include "fishing/foundation/events/EventCenter.h"

namespace fishing {
namespace {

bool Contains(std::string_view s, std::string_view part) { return s.find(part) != std::string_view::npos; }

// After the last wave entering strictly earlier: an equal entry time goes before the waiting ones.
void Insert(std::deque<FishWave>& list, FishWave wave) {
    // The walk relies on the list being sorted already. Two waves inserted in turn with entry time
    // 12 come out in reverse, the second before the first.
    auto it = list.end();
    while (it != list.begin() && std::prev(it)->enterTime >= wave.enterTime) --it;
    list.insert(it, std::move(wave));
}

// Looks at the front alone, which is enough because of the sort order. A wave entering exactly at
// now is due. One call yields one wave, so a caller drains the list by repeating until it gets
// nullopt.
std::optional<FishWave> PopDue(std::deque<FishWave>& list, double now) {
    if (list.empty() || list.front().enterTime > now) return std::nullopt;
    FishWave w = std::move(list.front());
    list.pop_front();
    return w;
}

void EraseLast(std::deque<FishWave>& list, int32_t fishId) {
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        if (it->fishId == fishId) {
            // A reverse iterator's base is one element further on, so the next one's base is the
            // match itself. The erase invalidates the iterators, hence the immediate return.
            list.erase(std::next(it).base());
            return;
        }
    }
}

}  // namespace

void FishManager::Init(const std::vector<FishGroup>& groups, double frozenTime) {
    for (const auto& g : groups) Cache(g.grpId, g.fishesStartId, g.enT, g.died, frozenTime);
}

void FishManager::SyncFish(const std::vector<FishGroup>& groups, double frozenTime) {
    // The new groups replace whatever was waiting, whereas Init adds to it.
    Clear();
    for (const auto& g : groups) {
        if (g.grpId.starts_with("boss_") && !g.died.empty()) continue;
        Cache(g.grpId, g.fishesStartId, g.enT, g.died, frozenTime);
    }
}

void FishManager::Cache(const std::string& trackFile, int32_t startFishId, double enterTime,
                        const std::vector<int32_t>& diedFishes, double frozenTime) {
    const auto* waves = Track::GetWaves(trackFile);
    if (!waves) return;
    const bool boss = Contains(trackFile, "boss");
    if (boss && !diedFishes.empty()) return;
    const bool unfreeze = Contains(trackFile, "unfreeze");
    const double t = Utils::GetServerTimeElapse(frozenTime);
    for (size_t i = 0; i < waves->size(); ++i) {
        const auto& w = (*waves)[i];
        // Ids follow the position in the track, and skipped waves still use theirs up: with start
        // id 100 the third wave is 102 even if 101 has died.
        const int32_t fishId = startFishId + static_cast<int32_t>(i);
        if (std::find(diedFishes.begin(), diedFishes.end(), fishId) != diedFishes.end()) continue;
        // Track times are relative to the group's entry. A wave with exit time 30 in a group
        // entering at 50 is left out from server time 80 on.
        if (t >= w.exitTime + enterTime) continue;
        FishWave wave(Utils::GetFishResId(w.fishResId), fishId, w.pathId, w.enterTime + enterTime,
                      unfreeze ? 0 : frozenTime, i + 1 == waves->size(), trackFile);
        Insert(unfreeze ? fishesBD : fishes, std::move(wave));
    }
    if ((boss || trackFile == "bignian_01" || trackFile == "xiongmao_01") && diedFishes.empty())
        EventCenter::Trigger(Events::TRACK_COMING, {trackFile});
}

void FishManager::Clear() {
    // Handlers may touch the lists: take them first.
    auto a = std::move(fishes);
    auto b = std::move(fishesBD);
    // A moved-from deque is valid but its content is unspecified, so both are emptied explicitly
    // before any handler runs.
    fishes.clear();
    fishesBD.clear();
    for (const auto* list : {&a, &b})
        for (const auto& w : *list)
            if (w.fishResId > 1500 && w.fishResId != 1509 && w.fishResId != 1512)
                EventCenter::Trigger(Events::SPECIAL_GAME_MUSIC_END, {"bg_boss_coming"});
}

std::optional<FishWave> FishManager::Fetch(double serverTimeElapse) { return PopDue(fishes, serverTimeElapse); }
std::optional<FishWave> FishManager::FetchBD(double serverTimeElapse) { return PopDue(fishesBD, serverTimeElapse); }

void FishManager::Freeze(double frozenTime) {
    for (auto& w : fishes) w.frozenTime = frozenTime;
}

void FishManager::Unfreeze(double frozenBgnTime, double frozenEndTime) {
    for (auto& w : fishes) {
        w.frozenTime = 0;
        // Every waiting wave moves by the same amount, which keeps the list sorted. A freeze from
        // 100 to 110 moves an entry at 105 to 115.
        w.enterTime += frozenEndTime - frozenBgnTime;
    }
}

// Returns a copy, so changing it leaves the queue as it was. If an id occurs twice among the
// ordinary waves, the one entering last is found.
std::optional<FishWave> FishManager::GetByFishId(int32_t fishId) const {
    for (auto it = fishes.rbegin(); it != fishes.rend(); ++it)
        if (it->fishId == fishId) return *it;
    for (const auto& w : fishesBD)
        if (w.fishId == fishId) return w;
    return std::nullopt;
}

std::vector<FishWave> FishManager::GetByFishResId(int32_t fishResId) const {
    std::vector<FishWave> out;
    for (const auto* list : {&fishes, &fishesBD})
        for (auto it = list->rbegin(); it != list->rend(); ++it)
            if (it->fishResId == fishResId) out.push_back(*it);
    return out;
}

// Removes at most one wave from each list, unlike DeleteByFishResId, which removes every match.
void FishManager::DeleteByFishId(int32_t fishId) {
    EraseLast(fishes, fishId);
    EraseLast(fishesBD, fishId);
}

void FishManager::DeleteByFishIds(const std::vector<int32_t>& ids) {
    for (int32_t id : ids) DeleteByFishId(id);
}

void FishManager::DeleteByFishResId(int32_t fishResId) {
    for (auto* list : {&fishes, &fishesBD})
        std::erase_if(*list, [&](const FishWave& w) { return w.fishResId == fishResId; });
}

}  // namespace fishing
