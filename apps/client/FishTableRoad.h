#pragma once
// What the fish-table road reads of the table server beyond the table client: its fish groups.
#include <cstddef>
#include <optional>

#include "fishing/battle/fish/FishGroup.h"
#include "fishing/battle/net/NetHandler.h"

namespace client {

// Bounds on one group record: a track name is a short key, the dead are at most a track's fish.
inline constexpr size_t kMaxTrackNameBytes = 128;
inline constexpr size_t kMaxGroupDead = 10000;

// A fish group from its JSON record {"grpId", "enT", "fishesStartId", "died"}; none when a field
// is missing, of another type, out of the 32-bit range or over the bounds ("died" may be absent).
std::optional<fishing::FishGroup> ReadFishGroup(const fishing::JObject& record);

}  // namespace client
