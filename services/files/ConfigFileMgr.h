#pragma once
// Fetches a configuration file by URL over frames and hands its UTF-8 text to a callback: http
// and https URLs through a web request (an HTTP error status is a failure), "jar:file://..."
// addresses inside the app package, "file://" URLs and plain paths. The text arrives in a later
// frame, never inside getLoadCfg. A failed fetch calls ErrorCall with "1" and nothing else.
#include <functional>
#include <string>
#include <vector>

#include "framework/core/MonoSingleton.h"
#include "platform/core/Routine.h"

namespace services {

class ConfigFileMgr : public framework::MonoSingleton<ConfigFileMgr> {
    ENGINE_COMPONENT(ConfigFileMgr, "ConfigFileMgr")
public:
    using loadCallback = std::function<void(const std::string& text)>;
    // Seconds a web fetch may take, so a server that never answers ends in ErrorCall.
    static constexpr int FetchTimeout = 30;

    void getLoadCfg(const std::string& path, loadCallback call, loadCallback ErrorCall = nullptr);

    engine::Routine LoadConfig(std::string path, loadCallback call, loadCallback ErrorCall);
    engine::Routine LoadCfg(std::string configFile, loadCallback call, loadCallback ErrorCall);

    // The bytes as UTF-8 text, as they are (no deciphering).
    static std::string DecryptCfg(const std::vector<uint8_t>& buffer);
};

}  // namespace services
