#include "fishing/foundation/core/RoleData.h"

#include <algorithm>

#include "framework/hooks/HookSlot.h"

namespace fishing {

namespace {
struct ParserTag;
RoleData::Parser& InstalledParser() { return framework::HookSlot<ParserTag, RoleData::Parser>(); }
}  // namespace

RoleData& RoleData::inst() {
    static RoleData data;
    return data;
}

void RoleData::InstallParser(Parser parser) { InstalledParser() = std::move(parser); }

void RoleData::Parse(const std::string& replyText, int64_t createTime) {
    roles = InstalledParser() ? InstalledParser()(replyText, createTime) : std::vector<RoleInfo>{};
    SortRoles(roles);
}

void RoleData::SortRoles(std::vector<RoleInfo>& list) {
    std::stable_sort(list.begin(), list.end(), [](const RoleInfo& a, const RoleInfo& b) { return a.userId < b.userId; });
}

}  // namespace fishing
