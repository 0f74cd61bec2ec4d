#pragma once
// The iOS variant: as the Android one, with the platform text "ios" and the iPhone 15 flag.
#include "fishing/foundation/sdk/FishAndroidInterface.h"

namespace fishing {

class FishIOSInterface : public FishAndroidInterface {
public:
    int32_t CheckIPhone15() override { return 1; }

protected:
    std::string PlatformText() const override { return "ios"; }
};

}  // namespace fishing
