#include "framework/hooks/UtilServicesHook.h"

#include <mutex>

#include "framework/hooks/HookSlot.h"

namespace framework {
namespace {
// Not emptied by an engine reset: the installers are the services layer's static start-up and
// read live values, so they stay right across resets.
struct Fns {
    std::mutex lock;
    UtilServicesHook::ConfigFn config;
    UtilServicesHook::ForwardFn forward;
};
Fns& S() { return PersistentHookSlot<UtilServicesHook, Fns>(); }
}  // namespace

void UtilServicesHook::InstallConfig(ConfigFn config) {
    std::lock_guard g(S().lock);
    S().config = std::move(config);
}
void UtilServicesHook::InstallForwards(ForwardFn forward) {
    std::lock_guard g(S().lock);
    S().forward = std::move(forward);
}
std::string UtilServicesHook::Config(std::string_view key) {
    ConfigFn fn;
    {
        std::lock_guard g(S().lock);
        fn = S().config;
    }
    return fn ? fn(key) : std::string();
}
engine::Value UtilServicesHook::Forward(std::string_view op, const engine::Args& args) {
    ForwardFn fn;
    {
        std::lock_guard g(S().lock);
        fn = S().forward;
    }
    return fn ? fn(op, args) : engine::Value();
}

}  // namespace framework
