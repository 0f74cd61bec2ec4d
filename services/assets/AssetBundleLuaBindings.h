#pragma once
// The hall's bundle loader as the scripts see it: AssetBundleManager (loads by full asset path,
// answering with the bundle's record), AssetBundleInfo and AssetBundleLoader. A record or loader
// a script holds stays valid memory after its bundle is released (it then reads as disposed).
namespace engine {
class LuaState;
}

namespace services {

void PublishAssetBundleLuaBindings(engine::LuaState& lua);

}  // namespace services
