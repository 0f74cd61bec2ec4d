#pragma once
// The single-file downloader as the hall's scripts see it: CDNDownManager, whose downloads end
// in the scripts' events "CDNRES_PROGRESS" and "CDNRES_Finish".
namespace engine {
class LuaState;
}

namespace services {

void PublishDownloadLuaBindings(engine::LuaState& lua);

}  // namespace services
