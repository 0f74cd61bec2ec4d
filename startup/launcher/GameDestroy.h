#pragma once
// The two teardown steps of the fishing side, used by the reload scene and by the card-game
// bridge when it takes the fishing game down. They touch only the fishing side: the hall's
// start-up machine and packages stay.
#include <string_view>

namespace startup {

class GameDestroy {
public:
    // The fishing scene objects, destroyed in this order when present.
    static constexpr std::string_view kObjects[] = {
        "ChannelUtil", "GameLauncher", "Global", "NetMonitor", "BackKey", "Utils", "ManualUpdateManager",
        "FmodSound.FmodSound3D_poolParent", "UIManager"};

    // Closes the table connection, drops the event centre's and the action system's
    // registrations and the kept assets, destroys the named objects.
    static void DestroyAll();
    // Drops the boot messages' listeners and the fishing side's single instances (the start-up
    // machine), then the packages "FishPackage" and "BasePackage".
    static void DestroyMotionFramework();
};

}  // namespace startup
