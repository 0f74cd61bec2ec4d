#pragma once
// The audio managers live in the framework, the hall's assets in the services layer; the hall
// asset facade installs its clip loads here when it starts. Before that every load fails at once.
#include <functional>
#include <string>

namespace engine {
class Object;
}

namespace framework {

class AudioAssetsHook {
public:
    // onDone runs exactly once, maybe before the call returns: with the loaded asset (of any
    // type: the caller checks it is a clip), or with null when the load failed (the facade logs
    // the failure).
    using Loaded = std::function<void(engine::Object* asset)>;
    struct Assets {
        std::function<void(const std::string& path, Loaded onDone)> loadAsync;
    };

    static void Install(Assets assets);
    static bool Installed();
    // Loads through the installed facade; without one, onDone(null) at once.
    static void LoadAsync(const std::string& path, Loaded onDone);
    static void Reset();
};

}  // namespace framework
