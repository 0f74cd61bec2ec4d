#include "fishing/battle/bullets/BulletRandomRotate.h"

#include "framework/utils/Util.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Transform.h"

namespace fishing {

void BulletRandomRotate::Start() {
    const int degrees = framework::Util::Random(0, 360);  // the upper bound is not drawn
    transform()->set_localRotation(engine::Quaternion::Euler(0, 0, static_cast<float>(degrees)));
}

}  // namespace fishing
