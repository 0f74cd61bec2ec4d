#pragma once
// The mahjong start-up manager lives in a higher layer; it installs its play-mode answer here at
// start-up so framework utilities can ask for it. 0 editor simulation, 1 offline, 2 host.
#include <functional>

namespace framework {

class MJUpManagerHook {
public:
    static void Install(std::function<int()> playMode);
    // The installed answer, or 0 (editor simulation) before the start-up manager exists.
    static int PlayMode();
    static void Reset();
};

}  // namespace framework
