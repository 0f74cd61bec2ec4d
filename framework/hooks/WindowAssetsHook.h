#pragma once
// The window manager lives in the framework, the hall's assets in the services layer; the hall
// asset facade installs its template and text loads here when it starts. Before that, loads go
// nowhere (an async load never calls back, a text load answers nullopt).
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace engine {
class GameObject;
}

namespace framework {

class WindowAssetsHook {
public:
    // The load's handle, kept by the facade; the manager only tests it for presence.
    using Handle = std::shared_ptr<void>;
    using PrefabLoaded = std::function<void(engine::GameObject* instance, const Handle& handle)>;

    struct Assets {
        // Loads a template and makes one instance named after the template's file name (no
        // extension); onLoaded runs on success only, maybe before the call returns. A failure is
        // logged by the facade and calls nothing.
        std::function<void(const std::string& path, PrefabLoaded onLoaded)> loadPrefabAsync;
        // The text of a text asset, loaded at once; nullopt on failure (logged by the facade).
        std::function<std::optional<std::string>(const std::string& path)> loadText;
    };

    static void Install(Assets assets);
    static bool Installed();
    static const Assets& Get();
    static void Reset();
};

}  // namespace framework
