#pragma once
// One pending fish: which kind, which id, which route and when it enters (server seconds).
#include <cstdint>
#include <string>

namespace fishing {

struct FishWave {
    int32_t fishResId = 0;
    int32_t fishId = 0;
    int32_t pathId = 0;
    double enterTime = 0;
    double frozenTime = 0;  // 0 = not frozen
    bool isLastWave = false;
    std::string trackName;

    FishWave() = default;
    FishWave(int32_t fishResId, int32_t fishId, int32_t pathId, double enterTime, double frozenTime, bool isLastWave,
             std::string trackName)
        : fishResId(fishResId), fishId(fishId), pathId(pathId), enterTime(enterTime), frozenTime(frozenTime),
          isLastWave(isLastWave), trackName(std::move(trackName)) {}
};

}  // namespace fishing
