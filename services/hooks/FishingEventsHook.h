#pragma once
// The fishing plug-in lives in a higher layer; while its scene runs, native messages go to its
// event centre instead of the bus. It installs whether it is running (PluginsFish.isInFish) and
// the centre's immediate trigger here. Before it does, fishing never runs.
#include <functional>
#include <string>

#include "platform/core/Value.h"

namespace services {

class FishingEventsHook {
public:
    using TriggerFn = std::function<void(const std::string& name, const engine::Args& payload)>;

    static void Install(std::function<bool()> isInFish, TriggerFn trigger);
    static bool isInFish();
    static void Trigger(const std::string& name, const engine::Args& payload);
    static void Reset();
};

}  // namespace services
