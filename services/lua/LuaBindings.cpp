#include "services/lua/LuaBindings.h"

#include "framework/events/EventsLuaBindings.h"
#include "framework/utils/UtilsLuaBindings.h"
#include "framework/windows/WindowsLuaBindings.h"
#include "platform/lua/EngineLuaBindings.h"
#include "services/account/AccountLuaBindings.h"
#include "services/analytics/AnalyticsLuaBindings.h"
#include "services/assets/AssetBundleLuaBindings.h"
#include "services/config/ConfigLuaBindings.h"
#include "services/download/DownloadLuaBindings.h"
#include "services/lua/HostLuaBindings.h"
#include "services/native/NativeLuaBindings.h"
#include "services/net/NetLuaBindings.h"
#include "services/web/WebLuaBindings.h"

namespace services {

// One entry per folder, one line each. The order is the order of publication: a later entry
// may add to a table an earlier one made, never the other way round.
void PublishLuaBindings(engine::LuaState& lua) {
    engine::PublishEngineLuaBindings(lua);       // engine.Debug, engine.Time
    framework::PublishEventsLuaBindings(lua);    // Notification
    PublishNetLuaBindings(lua);                  // SocketConnect, HeartBeat, JsonRequestData
    PublishAccountLuaBindings(lua);              // AccountData
    PublishConfigLuaBindings(lua);               // Configs, MjConfigs
    PublishHostLuaBindings(lua);                 // LuaManager, GameInterface, AssetHandle, CommonInterfaceToLua
    framework::PublishWindowsLuaBindings(lua);   // LuaUIBase, BridgeUIBase
    PublishNativeLuaBindings(lua);               // SDKManager, NativeManager
    PublishAnalyticsLuaBindings(lua);            // GaManager, GPS
    framework::PublishUtilsLuaBindings(lua);     // Util
    PublishAssetBundleLuaBindings(lua);          // AssetBundleManager, AssetBundleInfo, AssetBundleLoader
    PublishDownloadLuaBindings(lua);             // CDNDownManager
    PublishWebLuaBindings(lua);                  // RequestUtils, CustomHeadManager, pictures and layout
}

}  // namespace services
