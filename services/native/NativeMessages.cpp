/*
 * Decides which native message names may become client events, by checking a fixed built-in list
 * and then a set that grows at run time.
 */
#include "services/native/NativeMessages.h"

#include <set>

#include "framework/hooks/HookSlot.h"

namespace services {

namespace {
// The login, payment and service results of the hall's native layer.
constexpr const char* kHallResults[] = {
    "login_success_ret",          "login_failed_ret",
    "login_cancel_ret",           "login_out_ret",
    "native_pay_success",         "native_pay_failed",
    "buy_cancel_ret",             "native_share_success",
    "native_antiAddiction_info",  "native_antiAddiction_certification",
    "schemeStr",                  "native_smscode_failed",
    "native_bind_phone_success",  "native_bind_phone_fail",
    "native_isbind_phone_success", "native_isbind_phone_fail",
};

// An empty type that serves only to give this set its own HookSlot.
struct Tag {};
std::set<std::string, std::less<>>& Added() { return framework::HookSlot<Tag, std::set<std::string, std::less<>>>(); }
}  // namespace

bool NativeMessages::IsAllowed(std::string_view cmd) {
    for (const char* name : kHallResults)
        if (cmd == name) return true;
    // The std::less<> comparator lets count take the string_view directly, without building a
    // std::string. Matching is exact and case-sensitive.
    return Added().count(cmd) > 0;
}

void NativeMessages::Allow(std::string cmd) { Added().insert(std::move(cmd)); }

// Clears only the added names; the built-in list is constant.
void NativeMessages::Reset() { Added().clear(); }

}  // namespace services
