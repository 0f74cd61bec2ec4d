#include "services/download/DownloadLuaBindings.h"

#include "platform/lua/LuaBind.h"
#include "platform/lua/LuaState.h"
#include "services/download/CDNDownManager.h"

namespace services {

void PublishDownloadLuaBindings(engine::LuaState& lua) {
    engine::LuaClass<CDNDownManager>(lua, "CDNDownManager")
        .Static("Instance", [] { return CDNDownManager::Instance(); })
        .Static("GetDwFilePath", &CDNDownManager::GetDwFilePath)
        .Method("DownloadRes", &CDNDownManager::DownloadRes)
        .Method("IsExitFile", &CDNDownManager::IsExitFile)
        .Method("RemoveCDNDic", &CDNDownManager::RemoveCDNDic);
}

}  // namespace services
