/*
 * Exposes Util's static members to a Lua state as one class named "Util", built in a single chain
 * of registrations. Functions whose C++ signature suits the binder go in as plain pointers, while
 * lambdas adapt the others: they choose between overloads, turn nil into an optional text or a
 * default, take a GameObject where Util wants its Transform, and wrap script functions as C++
 * callbacks. Those wrappers matter for the loads, which may finish after the Lua state that
 * started them has closed.
 */
#include "framework/utils/UtilsLuaBindings.h"

#include <nlohmann/json.hpp>

#include "framework/utils/Util.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/lua/LuaBind.h"

namespace framework {

using engine::LuaRef;
using engine::Value;
// nil (or a non-text) is "none" for the optional texts scripts pass.
using OptionalText = std::optional<std::string>;

// The quoted names are what scripts look up, so renaming a C++ member is harmless here but
// changing a string breaks its callers. The kind of entry counts too: a StaticProperty such as
// NetAvailable is read as a value, a Static such as IsDebug is called, so switching between the
// two changes the script syntax. A nil node given to SetChildsActive, ClearChild or ChangeLayer
// still reaches Util, as a null Transform.
void PublishUtilsLuaBindings(engine::LuaState& lua) {
    // Overloaded members need a lambda because their bare address is ambiguous: md5file takes a
    // path or a byte buffer, and the std::string parameter picks the path. StaticField entries
    // hand over the addresses of C++ statics, which outlive any one Lua state. The last three
    // entries are empty and drop their arguments without entering Util.
    engine::LuaClass<Util>(lua, "Util")
        .Static("Int", [](Value v) { return Util::Int(v); })
        .Static("Long", [](Value v) { return Util::Long(v); })
        .Static("Float", [](Value v) { return Util::Float(v); })
        .Static("Round", [](Value v) { return Util::Round(v); })
        .Static("Random", [](Value min, Value max) -> Value {
            // Both bounds must be integers to get the integer overload, whose upper bound is
            // excluded: Random(1, 7) gives 1 to 6.
            if (min.isInt() && max.isInt()) return Util::Random(int(min.AsInt()), int(max.AsInt()));
            // One fractional bound is enough to land here, where the upper bound is included:
            // Random(1, 2.5) gives a float from 1 to 2.5. The lambda names Value as its return
            // type because the two branches return different types.
            return Util::Random(float(min.AsDouble()), float(max.AsDouble()));
        })
        .Static("GetTime", &Util::GetTime)
        .Static("GetLocalTime", &Util::GetLocalTime)
        .Static("GetCmdAction", [](const std::string& json) {
            // With exceptions turned off, malformed text parses to a discarded value instead of
            // throwing into the script's call. GetCmdAction therefore also receives values that
            // are not JSON objects.
            return Util::GetCmdAction(nlohmann::json::parse(json, nullptr, false));
        })
        .Static("ReplaceSpace", [](const std::string& s) { return Util::ReplaceSpace(s); })
        .Static("GetOrSetSystemCopyBuffer", [](OptionalText copy) { return Util::GetOrSetSystemCopyBuffer(copy); })
        .Static("ReadjsonEditor", [](const std::string& file, OptionalText key) { return Util::ReadjsonEditor(file, key); })
        .Static("getUdVersion", &Util::getUdVersion)
        .Static("GetPrefsUpdateVersion", [] { return Util::GetPrefsUpdateVersion(); })
        .Static("md5", [](const std::string& s) { return Util::md5(s); })
        .Static("md5file", [](const std::string& f) { return Util::md5file(f); })
        .Static("EnsurePath", &Util::EnsurePath)
        .Static("FileExists", &Util::FileExists)
        .Static("FileDelete", &Util::FileDelete)
        .Static("GetFiles", &Util::GetFiles)
        .Static("GetFileText", &Util::GetFileText)
        .Static("SaveFile", &Util::SaveFile)
        .StaticField("AnimationTimeScaleTest", &Util::AnimationTimeScaleTest)
        .StaticField("ClientId", &Util::ClientId)
        .StaticField("gmPlayerTiles", &Util::gmPlayerTiles)
        .Static("ClearMemory", &Util::ClearMemory)
        .Static("CleanRemoteRes", &Util::CleanRemoteRes)
        // Callbacks the scripts give here may come after their state closed: they are then skipped.
        .Static("PreCachedAtlas", [](const std::string& tag, LuaRef act) { Util::PreCachedAtlas(tag, engine::LuaCallbackIfAlive<>(act)); })
        .Static("LoadInstantSceneObject", [](const std::string& path, LuaRef fn) {
            // A loaded asset that is no template still calls fn, with a null object; a failed load
            // never calls it, so a script must not wait on fn alone.
            Util::LoadInstantSceneObject(path, engine::LuaCallbackIfAlive<engine::GameObject*>(fn));
        })
        .Static("LoadJsonAssetBundle", [](const std::string& path, LuaRef fn) {
            // The script receives the asset's text as it is; turning it into a table is left to
            // the script.
            Util::LoadJsonAssetBundle(path, engine::LuaCallbackIfAlive<const std::string&>(fn));
        })
        .Static("LoadShaderVariant", [](const std::string& path, LuaRef fn) { Util::LoadShaderVariant(path, engine::LuaCallbackIfAlive<>(fn)); })
        .Static("GetBundleFile", &Util::GetBundleFile)
        .Static("getOriginalPath", &Util::getOriginalPath)
        .Static("CDNDownPath", &Util::CDNDownPath)
        .StaticProperty("LocalFISHABPath", [] { return Util::LocalFISHABPath(); })
        .StaticProperty("DownFISHABPath", [] { return Util::DownFISHABPath(); })
        .StaticProperty("DownTempPath", [] { return Util::DownTempPath(); })
        .Static("Child", [](engine::GameObject* go, const std::string& path) { return Util::Child(go, path); })
        .Static("SetChildsActive", [](engine::GameObject* go, bool on) { Util::SetChildsActive(go ? go->transform() : nullptr, on); })
        .Static("ClearChild", [](engine::GameObject* go) { Util::ClearChild(go ? go->transform() : nullptr); })
        .Static("SetParent", [](engine::GameObject* o, engine::GameObject* p) { Util::SetParent(o, p); })
        .Static("ChangeLayer", [](engine::GameObject* go, int layer) { Util::ChangeLayer(go ? go->transform() : nullptr, layer); })
        .Static("AddButtonListener", [](engine::GameObject* go, LuaRef fn, Value, Value interval) {
            // The unnamed third parameter holds the place of effect, so that interval stays fourth
            // in script calls. A nil or non-numeric interval becomes 0.2, repeating the default in
            // Util.h, which does not apply once an argument is passed; keep the two equal. An
            // explicit 0 is a number and is passed on.
            Util::AddButtonListener(go, engine::LuaCallbackIfAlive<>(fn), {}, interval.isNumber() ? float(interval.AsDouble()) : 0.2f);
        })
        .Static("GetPlatform", &Util::GetPlatform)
        .Static("IsDebug", &Util::IsDebug)
        .Static("IsOpenReport", &Util::IsOpenReport)
        .Static("isABMode", &Util::isABMode)
        .StaticProperty("NetAvailable", [] { return Util::NetAvailable(); })
        .StaticProperty("IsWifi", [] { return Util::IsWifi(); })
        .StaticProperty("IsSupportScreenEff", [] { return Util::IsSupportScreenEff(); })
        .Static("IsSupportHDR", &Util::IsSupportHDR)
        .Static("isSupportHDR", [] { return Util::isSupportHDR(); })
        .Static("GetDeviceModel", &Util::GetDeviceModel)
        .Static("GetChannelId", &Util::GetChannelId)
        .Static("IsSupportAdBox", &Util::IsSupportAdBox)
        .Static("GetModelExists", [](const std::string& m) { return Util::GetModelExists(m); })
        .Static("IsMarkedEdition", &Util::IsMarkedEdition)
        .Static("JudgmentModel", &Util::JudgmentModel)
        .Static("IsRec", &Util::IsRec)
        .Static("GetSchemeStr", &Util::GetSchemeStr)
        .Static("GetServerUrlByIOSSchemeUrl", &Util::GetServerUrlByIOSSchemeUrl)
        .Static("requestPermission", &Util::requestPermission)
        .Static("reportLBS", &Util::reportLBS)
        .Static("AFReportPay", &Util::AFReportPay)
        .Static("Certification", &Util::Certification)
        .Static("QuitGame", &Util::QuitGame)
        .Static("OpenURL", &Util::OpenURL)
        .Static("OpenCustomerService", [](const std::string& uid, const std::string& name, OptionalText vip) {
            // A nil vip becomes the empty text, the same as Util's own default.
            Util::OpenCustomerService(uid, name, vip.value_or(""));
        })
        .Static("InitSdksAboutSpecification", &Util::InitSdksAboutSpecification)
        .Static("SetDebugMode", &Util::SetDebugMode)
        .Static("checkCanRecord", &Util::checkCanRecord)
        .Static("startRecording", &Util::startRecording)
        .Static("stopRecording", &Util::stopRecording)
        .Static("SaveVideoRecord", &Util::SaveVideoRecord)
        .Static("GetPreviewFilePath", &Util::GetPreviewFilePath)
        .Static("saveRecord", [](LuaRef) {})
        .Static("ExportVideoRecord", [](const std::string&, LuaRef) {})
        .Static("resetShader", [](engine::GameObject*) {});
}

}  // namespace framework
