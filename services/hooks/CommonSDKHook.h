#pragma once
// The plug-in SDK's purchase entry lives in a higher layer; it installs its Buy here. Before
// it does, a purchase goes nowhere.
#include <functional>
#include <string>

namespace services {

class CommonSDKHook {
public:
    using BuyFn = std::function<void(const std::string& price, const std::string& count, const std::string& productId,
                                     const std::string& productName, const std::string& appInfo)>;

    static void Install(BuyFn buy);
    static void Buy(const std::string& price, const std::string& count, const std::string& productId,
                    const std::string& productName, const std::string& appInfo);
    static void Reset();
};

}  // namespace services
