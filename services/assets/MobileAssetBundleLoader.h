#pragma once
// The loader of a bundle the manifest knows: its dependency bundles first, then a slot from the
// manager's queue, then the file opened past its 13-byte prefix. A bundle file that opens with
// no bundle in it is an error. Once its record is disposed the loader is back to State_None and
// loads the bundle again on the next request.
#include <string>

#include "platform/core/Routine.h"
#include "services/assets/AssetBundleLoader.h"

namespace engine {
class AssetBundle;
}

namespace services {

class MobileAssetBundleLoader : public AssetBundleLoader {
public:
    // The bytes every bundle file carries before the bundle itself.
    static constexpr uint64_t kBundleOffset = 13;
    // A bundle read out of the app package is read whole; beyond this it is refused.
    static constexpr size_t kMaxPackagedBundleBytes = size_t{512} << 20;

    void Start() override;
    void LoadBundle() override;
    void Complete() override;
    void Error() override;
    virtual engine::Routine LoadFromPackage();

    const std::string& sourceFile() const { return _assetBundleSourceFile; }

protected:
    void LoadDepends();
    void OnDepComplete(AssetBundleInfo* info);
    void CheckDepComplete();
    void OnBundleUnload(AssetBundleInfo* abi);

    int _currentLoadingDepCount = 0;
    engine::AssetBundle* _bundle = nullptr;
    bool _hasError = false;
    std::string _assetBundleSourceFile;
    std::string _openError;
    bool _startingDeps = false;
};

}  // namespace services
