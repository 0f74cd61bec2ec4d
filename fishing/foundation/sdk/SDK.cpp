/*
 * Requests connection data from the service address in Global and hands the status code and text
 * to the caller unchanged. A separately installed function is run before each request.
 */
#include "fishing/foundation/sdk/SDK.h"

#include "fishing/foundation/core/Global.h"
#include "fishing/foundation/core/RoleData.h"
#include "fishing/foundation/core/Utils.h"
#include "framework/hooks/HookSlot.h"

namespace fishing {

namespace {
struct ReloadTag;
std::function<void()>& ClearReloading() { return framework::HookSlot<ReloadTag, std::function<void()>>(); }
}  // namespace

void SDK::InstallClearReloading(std::function<void()> clear) { ClearReloading() = std::move(clear); }

void SDK::GetConn(std::function<void(int, const std::string&)> cb) {
    // Optional: with nothing installed, the request simply goes ahead.
    if (auto& clear = ClearReloading()) clear();
    Utils::Params p{{"clientId", Global::clientId()}, {"token", Global::token}, {"userId", std::to_string(RoleData::userId)}};
    Utils::HttpGet2(Utils::AdjustUrl(Global::srvUrl) + "sorvik/getconn?" + Utils::GetUrlParams(p), 5,
                    [cb = std::move(cb)](int code, const std::string& text) {
                        if (cb) cb(code, text);
                    });
}

}  // namespace fishing
