#pragma once
// The fishing side's globals live in a higher layer; it installs its client id here. Before it
// does, the fishing client id of the build settings ("build.fishClientId") stands in.
#include <functional>
#include <string>

namespace services {

class FishingGlobalsHook {
public:
    static void InstallClientId(std::function<std::string()> clientId);
    static std::string clientId();
    static void Reset();
};

}  // namespace services
