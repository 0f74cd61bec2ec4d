#pragma once
// The hall's assets live in the services layer (its asset facade over the hall package); the
// atlas manager reaches them through this hook, which the facade installs when it starts.
#include <functional>
#include <string>
#include <vector>

namespace engine {
class Object;
}

namespace framework {

class AtlasAssetsHook {
public:
    struct Assets {
        // Asset paths of the hall package carrying the tag, in manifest order.
        std::function<std::vector<std::string>(const std::string& tag)> pathsByTag;
        // Loads asynchronously; onLoaded runs on success only (a failure is logged by the facade
        // and reported to onFailed when one is given).
        std::function<void(const std::string& path, bool keep, std::function<void(engine::Object*)> onLoaded,
                           std::function<void(const std::string& reason)> onFailed)>
            loadAsync;
        // Loads at once; null on failure.
        std::function<engine::Object*(const std::string& path, bool keep)> loadSync;
    };

    static void Install(Assets assets);
    static bool Installed();
    // The installed assets; empty functions before Install.
    static const Assets& Get();
    static void Reset();
};

}  // namespace framework
