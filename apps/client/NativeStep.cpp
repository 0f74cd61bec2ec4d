/*
 * Puts the chosen native host through one set of device questions and one trip to the background
 * and back. RunNativeStep resets the engine, installs the host in NativeLayer, prints the facts
 * read through it and through framework::Util, then attaches a LifeProbe to a new object. The
 * probe counts the pause and focus calls it receives, and that count decides between 0 and 1.
 */
#include "apps/client/NativeStep.h"

#include <cstdio>
#include <memory>
#include <string>

#include "framework/utils/Util.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/MonoBehaviour.h"
#include "platform/native/DesktopHost.h"
#include "platform/native/NativeLayer.h"

namespace client {

namespace {

// Shows the life-cycle calls the host raises.
class LifeProbe : public engine::MonoBehaviour {
    ENGINE_COMPONENT(LifeProbe, "LifeProbe")
public:
    int calls = 0;
    void OnApplicationPause(bool p) override {
        ++calls;
        Step(p ? "native: the app went to the background (pause)" : "native: the app is back (resume)");
    }
    void OnApplicationFocus(bool f) override {
        ++calls;
        Step(f ? "native: focus regained" : "native: focus lost");
    }
};

}  // namespace

int RunNativeStep(const RunOptions& options) {
    engine::Engine::Reset();
    std::unique_ptr<engine::ScriptedHost> host;
    std::string error;
    if (options.host.empty() || options.host == "desktop") {
        host = std::make_unique<engine::DesktopHost>();
        Step("native: the desktop host answers");
    } else {
        host = std::make_unique<engine::ScriptedHost>();
        // Any name other than empty or "desktop" is taken as a script path. A script that does not
        // load ends the step before the host is handed to NativeLayer.
        if (!host->LoadFile(options.host, error)) {
            std::fprintf(stderr, "client: cannot use the host script %s: %s\n", options.host.c_str(), error.c_str());
            return 2;
        }
        Step("native: the host script " + options.host + " answers");
    }
    engine::NativeLayer::SetHost(std::move(host));

    const auto facts = engine::NativeLayer::Device();
    Step("native: device " + framework::Util::GetDeviceModel() + ", free storage " +
         std::to_string(facts.freeStorageBytes) + " bytes, network " +
         (framework::Util::NetAvailable() ? (framework::Util::IsWifi() ? "wifi" : "mobile") : "none"));

    auto* probe = engine::GameObject::Create("LifeProbe")->AddComponent<LifeProbe>();
    engine::Engine::Tick(1.0f / 60);
    engine::NativeLayer::EnterBackground();
    engine::Engine::Tick(1.0f / 60);
    engine::NativeLayer::EnterForeground();
    engine::Engine::Tick(1.0f / 60);
    // Two calls are expected each way: pause and focus lost, then resume and focus regained, so 2
    // + 2 = 4. The total alone is compared, not the order or kind of the calls.
    const bool ok = probe->calls == 4;
    engine::Engine::Reset();
    if (!ok) {
        std::fprintf(stderr, "client: the background and foreground cycle raised %d calls, not 4\n", probe->calls);
        return 1;
    }
    return 0;
}

}  // namespace client
