#pragma once
// Stands for a bundle the manifest does not know: every start is an error, so its requests
// are answered with null.
#include "services/assets/AssetBundleLoader.h"

namespace services {

class MissAssetBundleLoader : public AssetBundleLoader {
public:
    void Start() override { Error(); }
};

}  // namespace services
