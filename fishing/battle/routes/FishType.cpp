#include "fishing/battle/routes/FishType.h"

#include <mutex>
#include <string>

#include "fishing/battle/routes/TableText.h"
#include "fishing/foundation/assets/Asset.h"
#include "fishing/foundation/core/GameLogger.h"
#include "platform/core/Engine.h"

namespace fishing {

namespace tt = tabletext;

namespace {
std::vector<std::unordered_set<int32_t>>& Groups() {
    static std::vector<std::unordered_set<int32_t>> groups;
    static std::once_flag once;
    std::call_once(once, [] { engine::Engine::AddResetHook([] { FishType::Clear(); }); });
    return groups;
}

bool Separator(char c) { return c == '\r' || c == '\n' || c == '[' || c == ',' || c == ' '; }
}  // namespace

void FishType::Init() {
    Clear();
    if (auto text = Asset::LoadText("fishes", "Config")) LoadFromText(*text);
}

size_t FishType::LoadFromText(std::string_view text) {
    Clear();
    if (text.size() > tt::kMaxTextBytes) {
        GameLogger::LogError("fish groups of " + std::to_string(text.size()) + " bytes are above the bound");
        return 0;
    }
    auto& groups = Groups();
    size_t skipped = 0;
    for (std::string_view part : tt::Split(text, ']', false)) {
        if (tt::IsBlank(part)) continue;
        std::unordered_set<int32_t> kinds;
        size_t i = 0;
        while (i < part.size()) {
            while (i < part.size() && Separator(part[i])) ++i;
            size_t j = i;
            while (j < part.size() && !Separator(part[j])) ++j;
            const std::string_view piece = part.substr(i, j - i);
            if (!tt::IsBlank(piece)) {
                if (auto kind = tt::ParseInt(piece))
                    kinds.insert(*kind);
                else
                    ++skipped;
            }
            i = j;
        }
        groups.push_back(std::move(kinds));
    }
    if (skipped) GameLogger::LogWarning("fish groups: " + std::to_string(skipped) + " pieces are not fish kinds");
    return skipped;
}

void FishType::Clear() { Groups().clear(); }

const std::vector<std::unordered_set<int32_t>>& FishType::fishResIds() { return Groups(); }

bool FishType::InGroup(size_t group, int32_t fishResId) {
    auto& g = Groups();
    return group < g.size() && g[group].count(fishResId) != 0;
}

FishType::MoveType FishType::GetMoveType(int32_t fishResId) {
    if (InGroup(0, fishResId)) return MoveType::TurnAndRotate;
    if (InGroup(1, fishResId)) return MoveType::TurnNotRotate;
    if (InGroup(2, fishResId)) return MoveType::NotTurnNotRotate;
    return MoveType::NotTurnAndRotate;
}

}  // namespace fishing
