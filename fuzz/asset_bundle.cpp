// The asset bundle reader on bytes from outside (a downloaded or scrambled bundle file). A
// bundle that loads has a name, unique asset names and payloads inside what was read; every
// asset then loads or fails with a reason (decoding its PNG, WAV or JSON), and unloading frees
// it all.
#include <set>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "platform/assets/AssetBundle.h"
#include "platform/assets/Prefab.h"
#include "platform/core/Engine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietLog();
    std::string error;
    engine::AssetBundle* bundle = engine::AssetBundle::LoadFromMemory(std::vector<uint8_t>(data, data + size), &error);
    if (!bundle) {
        FUZZ_EXPECT(!error.empty());
        return 0;
    }
    FUZZ_EXPECT(!bundle->name().empty());
    const auto names = bundle->GetAllAssetNames();
    FUZZ_EXPECT(std::set<std::string>(names.begin(), names.end()).size() == names.size());
    for (const auto& name : names) {
        FUZZ_EXPECT(bundle->Contains(name));
        std::string why;
        engine::Object* asset = bundle->LoadAsset(name, &why);
        FUZZ_EXPECT(asset || !why.empty());
        if (auto* prefab = dynamic_cast<engine::Prefab*>(asset)) engine::Instantiate(*prefab);
    }
    bundle->Unload(true);
    FUZZ_EXPECT(engine::AssetBundle::GetAllLoadedAssetBundles().empty());
    engine::Engine::Reset();
    return 0;
}
