// Outside bytes of the native layer: a host script read by the scripted host (the runner's
// --host FILE), and a message delivered to the receiver object. Neither may crash; a message
// raises at most one bus event, and only under a name the client takes.
#include <memory>
#include <string>

#include "FuzzSupport.h"
#include "framework/events/Notification.h"
#include "platform/core/Engine.h"
#include "platform/native/ScriptedHost.h"
#include "services/native/NativeMessages.h"
#include "services/native/NativeToClient.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(fuzz::Text(data, size));
    engine::ScriptedHost host;
    std::string error;
    if (!host.LoadJsonText(text, error)) FUZZ_EXPECT(!error.empty());

    engine::Engine::Reset();
    int raised = 0;
    for (const char* name : {"RawMsg", "user_info", "login_success_ret", "schemeStr", "native_login_success"})
        framework::Notification::Listen(name, framework::Callback::Anonymous([&, name](const engine::Args&) {
                                            FUZZ_EXPECT(services::NativeMessages::IsAllowed(name));
                                            ++raised;
                                        }),
                                        &host);
    services::NativeToClient::Instance()->OnNativeCallback(text);
    FUZZ_EXPECT(raised <= 2);  // a login success is raised again re-labelled when SDKManager listens
    engine::Engine::Reset();
    return 0;
}
