#pragma once
// One fish group as the table server sends it: a track file entered at a server time.
#include <cstdint>
#include <string>
#include <vector>

namespace fishing {

struct FishGroup {
    std::string grpId;      // the track file name
    int32_t enT = 0;        // entry time, server seconds since the table start
    int32_t fishesStartId = 0;
    std::vector<int32_t> died;

    FishGroup() = default;
    FishGroup(std::string grpId, int32_t enT, int32_t fishesStartId, std::vector<int32_t> died = {})
        : grpId(std::move(grpId)), enT(enT), fishesStartId(fishesStartId), died(std::move(died)) {}
};

}  // namespace fishing
