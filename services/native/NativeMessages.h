#pragma once
// The native messages the client takes: only a message whose "cmd" is one of these becomes a
// bus (or fishing) event. The host application forwards outside input (links, schemes), so a
// message must never raise an internal event such as "RawMsg" or "user_info". The fishing side
// adds the names of its own native results at start-up (Allow).
#include <string>
#include <string_view>

namespace services {

class NativeMessages {
public:
    static bool IsAllowed(std::string_view cmd);
    static void Allow(std::string cmd);
    // Back to the client's own names (engine reset).
    static void Reset();
};

}  // namespace services
