/*
 * Answers the free-storage question and sends purchases from three sources to their order paths.
 * Two replaceable hook slots supply the storage query and the fishing user id, each with a
 * fallback when empty. Init installs Buy as the hall's purchase hook, while the other two purchase
 * paths are called directly.
 */
#include "startup/sdk/CommonSDK.h"

#include <filesystem>

#include "fishing/foundation/core/Global.h"
#include "framework/hooks/HookSlot.h"
#include "framework/logging/MJDebug.h"
#include "platform/core/Application.h"
#include "services/hooks/CommonSDKHook.h"
#include "services/hooks/InAsHelper.h"
#include "services/native/NativeManager.h"
#include "services/native/SDKManager.h"

namespace startup {

namespace {
// Empty types that serve only as keys, giving each hook its own slot.
struct FreeSpaceTag {};
struct FishUserTag {};

std::optional<int64_t> DesktopFreeSpace() {
    std::error_code ec;
    // The error_code overload reports a missing or unreadable folder without throwing.
    const auto space = std::filesystem::space(engine::Application::persistentDataPath(), ec);
    if (ec) return std::nullopt;
    // Whole MiB, rounded down: 1,572,864 bytes give 1.
    return static_cast<int64_t>(space.available / 1048576);
}

// A card-game answer as text; none when the card game gave nothing.
std::optional<std::string> Answer(const char* method) {
    const engine::Value v = services::InAsHelper::DDZStaticClassCal(method);
    if (v.isNil()) return std::nullopt;
    if (v.isString()) return v.AsString();
    // An id may arrive as a number and is turned into text. Other kinds, such as a bool, count as
    // no answer.
    if (v.isNumber()) return v.ToString();
    return std::nullopt;
}
}  // namespace

std::function<std::optional<int64_t>()>& CommonSDK::freeSpaceQuery() {
    return framework::HookSlot<FreeSpaceTag, std::function<std::optional<int64_t>()>>();
}

std::function<int64_t()>& CommonSDK::fishUserId() { return framework::HookSlot<FishUserTag, std::function<int64_t()>>(); }

void CommonSDK::Init() {
    services::NativeManager::Instance()->GetClientId();
    // The lambda captures nothing and calls a static method, so the hook does not depend on this
    // object's lifetime.
    services::CommonSDKHook::Install([](const std::string& price, const std::string& count, const std::string& id,
                                        const std::string& name, const std::string& appInfo) {
        Buy(price, count, id, name, appInfo);
    });
}

std::string CommonSDK::GetFreeDiskSpace() {
    const auto& query = freeSpaceQuery();
    // The file system is asked only when no query is set. A query that answers nothing gives "-1",
    // with no second attempt.
    const std::optional<int64_t> mib = query ? query() : DesktopFreeSpace();
    return std::to_string(mib.value_or(-1));
}

void CommonSDK::Buy(const std::string& proPrice, const std::string& proCount, const std::string& proId,
                    const std::string& proName, const std::string& appInfo) {
    // The arguments are positional and their order differs from this method's: the id comes before
    // the price, and the name before the count.
    services::InAsHelper::DDZStaticClassCal("DDZMJPay", {proId, proPrice, proName, proCount, "", "", "", appInfo});
}

void CommonSDK::FishBuy(const std::string& proPrice, const std::string& proCount, const std::string& proId,
                        const std::string& proName, const std::string& prodOrderId, const std::string& appInfo) {
    const auto& user = fishUserId();
    // With no hook set the order carries user id "0".
    services::SDKManager::Instance()->FishBuy(proPrice, proCount, proId, proName, std::to_string(user ? user() : 0),
                                              fishing::Global::clientId(), prodOrderId, appInfo);
}

bool CommonSDK::DdzBuy(const std::string& proPrice, const std::string& proCount, const std::string& proId,
                       const std::string& proName, const std::string& prodOrderId, const std::string& appInfo) {
    const auto userId = Answer("DDZUserID");
    const auto clientId = Answer("GetDDZClientId");
    // Both ids are needed before anything is sent; an empty text is refused just like a missing
    // answer.
    if (!userId || !clientId || userId->empty() || clientId->empty()) {
        framework::MJDebug::LogError("DdzBuy: the card game gave no user id or client id; no order made");
        return false;
    }
    services::SDKManager::Instance()->DdzBuy(proPrice, proCount, proId, proName, *userId, *clientId, prodOrderId, appInfo);
    return true;
}

void AppStoreKitMgr::GoToComment(const std::string& uri) { services::NativeManager::Instance()->JumpAppMarket(uri); }

}  // namespace startup
