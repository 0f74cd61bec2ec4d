#pragma once
// Design screen size of the battle and the UI, and the achievement guide's key.
namespace fishing {

struct Const {
    static constexpr int DESIGN_WIDTH = 1136;
    static constexpr int DESIGN_HEIGHT = 640;
    static constexpr const char* ACHIIEVEMENT_GUIDE_HAND = "guide_get_reward";
};

}  // namespace fishing
