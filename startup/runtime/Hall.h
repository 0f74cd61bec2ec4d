#pragma once
// The "Hall" scene's component: opens the main window and applies the graphics quality level;
// and the way back into the hall after a hosted game.
#include <functional>

#include "platform/core/MonoBehaviour.h"
#include "platform/core/Value.h"

namespace startup {

class Hall : public engine::MonoBehaviour {
    ENGINE_COMPONENT(Hall, "MJRuntime.Hall")
public:
    // The two scene cameras' post-processing layers (set with the scene).
    engine::Ref<engine::Behaviour> camera3d;
    engine::Ref<engine::Behaviour> cameraUI;

    void Awake() override;
    void OnDestroy() override;

    // "ChangeQuality" with the level as text. Text that is no whole number changes nothing; a
    // level outside 0 to 2 is clamped into it.
    void SetGraphicQuality(const engine::Args& o);
};

class ChangeScene : public engine::MonoBehaviour {
    ENGINE_COMPONENT(ChangeScene, "ChangeScene")
public:
    // The steps the hall above this layer gives: its atlases loaded (then done), and the change
    // to its "Hall" scene coming from a plug-in.
    static inline std::function<void(std::function<void()> done)> initHallAtlas;
    static inline std::function<void()> changeSceneToHall;

    // Back into the hall after a hosted game.
    static void onEnterHall();
    void onEnterFish() {}
};

}  // namespace startup
