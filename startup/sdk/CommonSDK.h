#pragma once
// The hall host's small native shim: the free-storage answer of the start-up and the plug-ins,
// and the routing of purchases (hall, fishing inside the hall, card game) to their order paths.
// The purchase values themselves are checked by the order services.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "framework/core/MonoSingleton.h"

namespace startup {

class CommonSDK : public framework::MonoSingleton<CommonSDK> {
    ENGINE_COMPONENT(CommonSDK, "CommonSDK")
public:
    // The native helper's free storage in MiB; the desktop stand-in asks the file system of the
    // persistent data folder. Replaced by tests and scripted hosts; emptied by an engine reset.
    static std::function<std::optional<int64_t>()>& freeSpaceQuery();
    // The fishing game's own user id (0 until the fishing account client set one).
    static std::function<int64_t()>& fishUserId();

    // Requests the native client id and makes this shim the hall's purchase entry.
    void Init();

    // Free storage in MiB as decimal text; "-1" when it cannot be told.
    static std::string GetFreeDiskSpace();

    void OnCallScriptFunction(const std::string&) {}
    void OpenAI(const std::string&, const std::string&, const std::string&) {}

    // A hall purchase: the card game's "DDZMJPay" with (id, price, name, count, "", "", "", appInfo).
    static void Buy(const std::string& proPrice, const std::string& proCount, const std::string& proId,
                    const std::string& proName, const std::string& appInfo);
    // A fishing purchase inside the hall: the fishing order with the fishing user and client ids.
    static void FishBuy(const std::string& proPrice, const std::string& proCount, const std::string& proId,
                        const std::string& proName, const std::string& prodOrderId, const std::string& appInfo);
    // A card-game purchase with the card game's user and client ids; false (nothing ordered, an
    // error logged) when the card game does not answer them.
    static bool DdzBuy(const std::string& proPrice, const std::string& proCount, const std::string& proId,
                       const std::string& proName, const std::string& prodOrderId, const std::string& appInfo);
};

// Opens the app's page in the app market for the scripts.
class AppStoreKitMgr : public framework::MonoSingleton<AppStoreKitMgr> {
    ENGINE_COMPONENT(AppStoreKitMgr, "AppStoreKitMgr")
public:
    void GoToComment(const std::string& uri);
};

}  // namespace startup
