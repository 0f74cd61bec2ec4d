/*
 * Starts the native bridge, carries outgoing commands to the native layer, and supplies the
 * framework's utilities with configuration values and service calls. The utilities do not call
 * these services directly: two functions installed while static objects are initialised answer
 * them by key or by operation name. Init must run before native results can be received, since it
 * names the receiver object and registers the listeners. The engine reset clears the start-up flag
 * so that Init can run again.
 */
#include "services/native/NativeWrapper.h"

#include "framework/hooks/UtilServicesHook.h"
#include "framework/logging/MJDebug.h"
#include "platform/core/Engine.h"
#include "platform/native/NativeLayer.h"
#include "services/account/LoginManager.h"
#include "platform/assets/TextAsset.h"
#include "platform/packages/AssetHandles.h"
#include "services/assets/MJAsset.h"
#include "services/analytics/CrashReportAgent.h"
#include "services/config/ClientSettings.h"
#include "services/config/Configs.h"
#include "services/config/MjConfigs.h"
#include "services/hooks/InAsHelper.h"
#include "services/storage/DataStorage.h"
#include "services/storage/SerializeData.h"

#include <cstdio>
#include <random>
#include "services/native/NativeManager.h"
#include "services/native/NativeToClient.h"
#include "services/native/SDKManager.h"

namespace services {

namespace {
bool g_inited = false;
// The comma expression registers the reset hook during static initialisation; the stored true only
// gives the expression somewhere to go.
const bool g_resetHooked = (engine::Engine::AddResetHook([] { NativeWrapper::Reset(); }), true);

// A missing argument or one of another kind becomes "", so the forwards below can read any
// position without checking the list's length.
std::string Text(const engine::Args& args, size_t i) {
    return i < args.size() && args[i].isString() ? args[i].AsString() : std::string();
}

// What the framework's utilities read of the configuration, live.
std::string ConfigValue(std::string_view key) {
    // Values are read at the moment of the question, so later changes to the configuration are
    // seen. Flags are answered as "1" or "0", and an unknown key as "".
    if (key == "UdVersion") return Configs::UdVersion;
    if (key == "osDir") return Configs::osDir;
    if (key == "channel") return Configs::channel;
    if (key == "clientId") return Configs::clientId();
    if (key == "editionMarker") return ClientSettings::GetString("build.editionMarker");
    if (key == "IsOutputConsole") return Configs::IsOutputConsole ? "1" : "0";
    if (key == "isSupportAd") return MjConfigs::isSupportAd ? "1" : "0";
    return "";
}

// The device id the fishing side keys its accounts by: stored once, under "device_uuid".
void EnsureDeviceUuid() {
    // An existing id is kept: a new one would look like another device to whatever is keyed by it.
    if (SerializeData::HasKey("device_uuid")) return;
    std::random_device rd;
    // Two draws make one 64-bit seed: the first is moved to the upper 32 bits, the second is mixed
    // into the lower ones.
    std::mt19937_64 gen((static_cast<uint64_t>(rd()) << 32) ^ rd());
    // Two numbers of 16 hex digits each, plus the terminating zero. The zero padding keeps the
    // length fixed: 0xab prints as 00000000000000ab.
    char buf[33];
    std::snprintf(buf, sizeof buf, "%016llx%016llx", static_cast<unsigned long long>(gen()),
                  static_cast<unsigned long long>(gen()));
    DataStorage::SaveString("device_uuid", buf);
}

// The utilities' native and service forwards.
engine::Value Forward(std::string_view op, const engine::Args& args) {
    auto native = NativeManager::Instance();
    // These two are the operations that return a value. The others fall through to the empty Value
    // at the end, including the loads, which answer through their callback.
    if (op == "GetSchemeStr") return native->GetSchemeStr();
    if (op == "GetServerUrlByIosSchemeUrl") return native->GetServerUrlByIosSchemeUrl();
    if (op == "RequestPermission") native->RequestPermission(Text(args, 0));
    else if (op == "ReportLBS") native->ReportLBS();
    else if (op == "ReportPay") native->ReportPay(Text(args, 0), args.size() > 1 && args[1].isInt() ? int(args[1].AsInt()) : 0);
    else if (op == "Certification") native->Certification(Text(args, 0), Text(args, 1));
    else if (op == "Quit") SDKManager::Instance()->Quit();
    else if (op == "OpenCustomerService")
        // The customer-service facade opens its view through the card game's code.
        InAsHelper::DDZStaticClassCal("OpenCustomerService", {"mahjong", Text(args, 0), Text(args, 1), Text(args, 2)});
    else if (op == "InitSdksAboutSpecification") {
        // The acceptance command leaves first, then the login address, and crash reporting starts
        // last. Moving these lines changes the order in which the native layer receives the
        // commands.
        SDKManager::Instance()->UserAccepted();
        EnsureDeviceUuid();
        SDKManager::Instance()->SetLoginUrl(Configs::loginUrl);
        CrashReportAgent::Init();
    } else if (op == "ClearMemory") {
        MJAsset::ClearMemory();
    } else if (op == "ClearAll") {
        MJAsset::ClearAll();
    } else if (op == "LoadInstantSceneObject" || op == "LoadJsonAssetBundle" || op == "LoadShaderVariant") {
        // The callback is the second argument and optional; without one the load still runs.
        const engine::Value done = args.size() > 1 ? args[1] : engine::Value();
        if (op == "LoadInstantSceneObject") {
            MJAsset::LoadPrefab(
                Text(args, 0),
                [done](engine::GameObject* obj, const MJAsset::Handle& handle) {
                    // A failed load calls nobody, so the caller must not wait for the callback
                    // without a limit of its own.
                    if (handle && done.kind() == engine::Value::Kind::Callable) done.Call({engine::Value(obj)});
                },
                false);
        } else {
            // JSON and shader loads share one path; this flag is captured because the callback
            // runs after the operation name may be gone.
            const bool shader = op == "LoadShaderVariant";
            MJAsset::LoadAssetObject(
                Text(args, 0),
                [done, shader](const MJAsset::Handle& handle) {
                    if (!handle || done.kind() != engine::Value::Kind::Callable) return;
                    if (shader) return void(done.Call({}));
                    // An asset that loaded but is not a text asset still calls back, with an empty
                    // Value, unlike a failed load, which stays silent.
                    auto* text = handle->GetAssetObject<engine::TextAsset>();
                    done.Call({text ? engine::Value(text->text()) : engine::Value()});
                },
                shader);
        }
    } else if (op == "RemoteBundleCheckInit") {
        // The remote bundle check is not part of this client yet; nothing to re-initialise.
    } else if (op == "SetDebugMode") {
        // The error panel and the debug console are not part of this client yet.
    } else {
        framework::MJDebug::LogWarning("Util: no forward named " + std::string(op));
    }
    return {};
}

// Both functions are installed during static initialisation, before main on the usual platforms,
// so the utilities need no start-up call to find them.
const bool g_utilHooked = (framework::UtilServicesHook::InstallConfig(ConfigValue),
                           framework::UtilServicesHook::InstallForwards(Forward), true);
}  // namespace

void NativeWrapper::Init() {
    // The flag is set before the work, so a nested call made during start-up returns at once.
    if (g_inited) return;
    g_inited = true;
    NativeToClient::Instance()->Init();
    SDKManager::Instance()->Init();
    NativeManager::Instance();
}

// The ordered JSON type keeps "cmd" in front as it was inserted; the plain type would sort the
// keys. dump() throws if a text is not valid UTF-8.
void NativeWrapper::CallNativeFunction(const nlohmann::ordered_json& json) { engine::NativeLayer::CallNative(json.dump()); }

// Clears the flag alone; SDKManager guards its listeners with a flag of its own.
void NativeWrapper::Reset() { g_inited = false; }

}  // namespace services
