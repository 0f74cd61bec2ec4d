#pragma once
// The hall's entry from its scripts (Init, once) and its two teardowns. Init starts, in this
// order: the preloading's listener, the game states (LOADING at once, which starts the
// preloading), the configuration preload, the router, then the managers in their fixed slots.
// The managers live in their own files and the match managers in a higher layer, so each
// installs its slot (Install) when it is built; an empty slot is skipped.
//
// RemoveAllEvent resets the match managers' registration flags and clears the router; Clear
// drops the configuration manager and the managers. They are meant as a pair: Init again after
// Clear alone finds the match managers still registered, after RemoveAllEvent it registers
// every router key once more. Main thread only.
#include <array>
#include <functional>
#include <string>

namespace mahjong {

class MJDataManager {
public:
    // In the order Init runs them; the last one (the to-do tasks) is not dropped by Clear.
    enum class Slot { UserManager, ShelfProducts, RedPoints, HallManager, MatchHub, CMM, VRAX, Standard, TodoTasks, Count };

    struct Manager {
        std::function<void()> init;
        // Sets the manager's registration flag back, so its next init registers again.
        std::function<void()> resetRegistration;
        // Drops the single instance; the next use creates a fresh one.
        std::function<void()> destroy;
    };

    static void Install(Slot slot, Manager manager);
    static void Init();
    static void RemoveAllEvent();
    static void Clear();
    // Empty slots again (engine reset).
    static void Reset();
};

}  // namespace mahjong
