#pragma once
// Static methods of the host application's classes, called by class and method name (an
// Android host's Java helpers). The names are the client's own constants, never outside input.
// A host registers what it offers; the stand-ins answer the few the client calls:
//   "com.corvela.main.FrameworkHelper" GetFreeDiskSpace -> free storage in MiB (decimal text)
//   "com.shared.zqsdk.HallInterface"   hideSplashImage  -> ""
//   "com.shared.zqsdk.NativeInterface" GetAssetPath, GetAssetVer -> "" (no content override)
// Calling a class or method nobody registered answers nothing and logs a warning. Main thread.
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class NativeStatics {
public:
    using Method = std::function<std::string(const std::vector<std::string>& args)>;

    static void Register(const std::string& className, const std::string& method, Method fn);
    static std::optional<std::string> Call(const std::string& className, const std::string& method,
                                           const std::vector<std::string>& args = {});
    // Back to the stand-ins' methods (engine reset).
    static void Reset();
};

}  // namespace engine
