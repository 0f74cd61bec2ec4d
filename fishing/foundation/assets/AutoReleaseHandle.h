#pragma once
// Lives on the "HandleWatch" child of a template instance and gives the template's load handle
// back when the instance is destroyed, so templates stay loaded exactly as long as an instance
// of them lives.
#include <memory>

#include "fishing/foundation/assets/AssetPackage.h"
#include "platform/core/MonoBehaviour.h"

namespace fishing {

class AutoReleaseHandle final : public engine::MonoBehaviour {
    ENGINE_COMPONENT(AutoReleaseHandle, "AutoReleaseHandle")
public:
    std::shared_ptr<PackageHandle> Handle;

    void OnDestroy() override;
};

}  // namespace fishing
