#include "services/hooks/CommonSDKHook.h"

#include "framework/hooks/HookSlot.h"

namespace services {
namespace {
CommonSDKHook::BuyFn& Slot() { return framework::HookSlot<CommonSDKHook, CommonSDKHook::BuyFn>(); }
}  // namespace

void CommonSDKHook::Install(BuyFn buy) { Slot() = std::move(buy); }

void CommonSDKHook::Buy(const std::string& price, const std::string& count, const std::string& productId,
                        const std::string& productName, const std::string& appInfo) {
    if (Slot()) Slot()(price, count, productId, productName, appInfo);
}

void CommonSDKHook::Reset() { Slot() = nullptr; }

}  // namespace services
