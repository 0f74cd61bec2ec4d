/*
 * Keeps a table from class and method name to a function, built from Defaults() on first use and
 * shared by Register, Call and Reset. An engine reset assigns the defaults again, which drops
 * whatever a host registered since.
 */
#include "platform/native/NativeStatics.h"

#include <map>
#include <mutex>
#include <utility>

#include "platform/core/Debug.h"
#include "platform/core/Engine.h"
#include "platform/core/Guard.h"
#include "platform/native/NativeLayer.h"

namespace engine {

namespace {
using Key = std::pair<std::string, std::string>;

std::map<Key, NativeStatics::Method> Defaults() {
    std::map<Key, NativeStatics::Method> m;
    // The device is asked on each call, so the answer follows the current host. The default 64 GiB
    // gives 68719476736 / 1048576 = "65536".
    m[{"com.corvela.main.FrameworkHelper", "GetFreeDiskSpace"}] = [](const std::vector<std::string>&) {
        return std::to_string(NativeLayer::Device().freeStorageBytes / (1024 * 1024));
    };
    m[{"com.shared.zqsdk.HallInterface", "hideSplashImage"}] = [](const std::vector<std::string>&) { return std::string(); };
    m[{"com.shared.zqsdk.NativeInterface", "GetAssetPath"}] = [](const std::vector<std::string>&) { return std::string(); };
    m[{"com.shared.zqsdk.NativeInterface", "GetAssetVer"}] = [](const std::vector<std::string>&) { return std::string(); };
    return m;
}

std::map<Key, NativeStatics::Method>& Table() {
    static std::map<Key, NativeStatics::Method> table = Defaults();
    static std::once_flag once;
    std::call_once(once, [] { Engine::AddResetHook([] { NativeStatics::Reset(); }); });
    return table;
}
}  // namespace

void NativeStatics::Register(const std::string& className, const std::string& method, Method fn) {
    // Registering a pair again replaces its function, the defaults included.
    Table()[{className, method}] = std::move(fn);
}

std::optional<std::string> NativeStatics::Call(const std::string& className, const std::string& method,
                                               const std::vector<std::string>& args) {
    auto& t = Table();
    auto it = t.find({className, method});
    // An entry holding an empty function counts as missing, since invoking it would throw
    // std::bad_function_call.
    GUARD_OR_RETURN(Debug::LogWarning, it != t.end() && it->second, "native layer",
                    "no static method " + method + " on " + className, std::nullopt);
    return it->second(args);
}

void NativeStatics::Reset() { Table() = Defaults(); }

}  // namespace engine
