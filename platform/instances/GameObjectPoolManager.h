#pragma once
// The spawners of the resource packages, one per package, for the whole app. Destroy destroys
// every spawner's objects and the spawners; Initialize must run again before new ones.
// Main thread only.
#include <string>

namespace engine {

class Spawner;

class GameObjectPoolManager {
public:
    static void Initialize();
    static bool Initialized();
    // The package's spawner, made on the first call. Throws std::logic_error before Initialize.
    static Spawner* CreateSpawner(const std::string& packageName);
    // Null when the package has none.
    static Spawner* GetSpawner(const std::string& packageName);
    static void DestroySpawner(const std::string& packageName);
    static void Destroy();
};

}  // namespace engine
