#pragma once
// The fishing side's globals live in a higher layer; it installs its client id here. Before it
// does, the id reads empty and the caller picks its own stand-in.
#include <functional>
#include <optional>
#include <string>

namespace services {

class FishingGlobalsHook {
public:
    static void InstallClientId(std::function<std::string()> clientId);
    static std::optional<std::string> clientId();
    static void Reset();
};

}  // namespace services
