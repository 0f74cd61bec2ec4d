#pragma once
// What the fishing plug-in reaches of the hall that hosts it (the plug-in manager and the common
// SDK facade live in a higher layer, which installs them). Before it does, the calls go nowhere.
#include <functional>
#include <string>

namespace fishing {

struct HallPluginHook {
    // CommonSDK.FishBuy (price, count, id, name, orderId, appInfo).
    std::function<void(const std::string&, const std::string&, const std::string&, const std::string&,
                       const std::string&, const std::string&)>
        fishBuy;
    std::function<void()> initFish;                          // PluginsFish.InitFish
    std::function<void(const std::string& name)> exitPlugin;  // PluginsManager.ExitPlugin
    // CommonSDK.OpenAI (userId, userName, vip).
    std::function<void(const std::string&, const std::string&, const std::string&)> openAI;

    static HallPluginHook& Installed();
    static void Install(HallPluginHook hook);
};

}  // namespace fishing
