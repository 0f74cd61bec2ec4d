#pragma once
// Which fish kinds turn with their route: four groups read from "fishes", one per move type.
// A kind in none of the first three groups moves as NotTurnAndRotate. Main thread only.
#include <cstdint>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace fishing {

class FishType {
public:
    enum class MoveType : int32_t { TurnAndRotate = 0, TurnNotRotate = 1, NotTurnNotRotate = 2, NotTurnAndRotate = 3 };

    static void Init();
    static void Reload() { Init(); }
    // Reads the grouping text; returns the pieces that were not fish kinds (skipped).
    static size_t LoadFromText(std::string_view text);
    static void Clear();

    static MoveType GetMoveType(int32_t fishResId);
    static bool IsNormalFish(int32_t fishResId) { return InGroup(0, fishResId); }
    static bool IsFishNotRotate(int32_t fishResId) { return InGroup(1, fishResId); }
    static bool IsFishNotTurnNotRotate(int32_t fishResId) { return InGroup(2, fishResId); }
    static bool IsFishNotTurnAndRotate(int32_t fishResId) { return InGroup(3, fishResId); }

    static const std::vector<std::unordered_set<int32_t>>& fishResIds();

private:
    // A group the file does not have holds no kinds.
    static bool InGroup(size_t group, int32_t fishResId);
};

}  // namespace fishing
