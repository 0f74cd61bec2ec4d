/*
 * Fills the static configuration fields from the settings and works out the values that depend on
 * them. LoadSettings copies settings into MjConfigs first and from there into Configs, so a
 * setting changed later does not reach those copies until it runs again. Getters such as cdnurl
 * and BiServerUrl ask ClientSettings at every call instead. Reset puts both classes back to their
 * starting values but leaves the loaded settings alone.
 */
#include "services/config/Configs.h"

#include "framework/logging/MJDebug.h"
#include "platform/core/Application.h"
#include "platform/core/Debug.h"
#include "services/config/ClientSettings.h"
#include "services/config/MjConfigs.h"
#include "services/hooks/FishingGlobalsHook.h"
#include "services/hooks/InAsHelper.h"

namespace services {

// ---- MjConfigs ----

std::string MjConfigs::packageName() { return ClientSettings::GetString("build.packageName"); }
std::string MjConfigs::clientId() { return ClientSettings::GetString("build.clientId"); }

// An answer that is not a string, as well as any other channel name, leaves customer service
// shown.
bool MjConfigs::isShowCustomerService() {
    engine::Value channel = InAsHelper::DDZStaticClassCal("GetDDZChannelName", {});
    return !(channel.isString() && channel.AsString() == "XIAOMI");
}

// These values repeat the initialisers in the header, so a changed default or a new field has to
// be entered in both places.
void MjConfigs::Reset() {
    bundleVersion = 5.71f;
    bundleVersionCode = 57100;
    snsId.clear();
    wxAppId.clear();
    _resPlayMode = 2;
    isInstallWC = isShowFirends = isShowAuthentication = false;
    LoginType = "ddz";
    isShowEscape = false;
    isExitConfirm = true;
    isRec = false;
    isSupportAd = true;
}

// ---- Configs ----

std::string Configs::BiServerUrl() { return ClientSettings::GetString("urls.biServer"); }

void Configs::SetStrClientId(std::string id) { strClientId = std::move(id); }

// Reads Configs::resPlayMode, not the MjConfigs copy, so a script's change counts from the next
// call.
EPlayMode Configs::PlayMode() {
    switch (resPlayMode) {
        case 1: return EPlayMode::OfflinePlayMode;
        case 2: return EPlayMode::HostPlayMode;
        default: return EPlayMode::EditorSimulateMode;
    }
}

std::string Configs::cdnurl() { return ClientSettings::GetString("urls.cdn"); }
std::string Configs::cdnUrl2() { return ClientSettings::GetString("urls.cdn2"); }
std::string Configs::getLoginPath() { return engine::Application::persistentDataPath() + "/url.json"; }
// An empty override still counts as set and yields ""; only a reset optional falls back to the
// build's id.
std::string Configs::clientId() { return strClientId ? *strClientId : MjConfigs::clientId(); }
int32_t Configs::intClientId() { return MjConfigs::intClientId(); }
std::string Configs::ABZipPath() { return engine::Application::dataPath() + "/Zip/assetbundles.zip"; }
std::string Configs::XYPath() { return engine::Application::persistentDataPath() + "/XYCfg.json"; }

std::string Configs::appAccountCancelURL() {
    return ClientSettings::GetString(isTestCancelURL ? "urls.accountCancelTest" : "urls.accountCancel");
}

std::string Configs::fish_versin() {
    // Before the fishing side installs its id, the build settings' fishing client id stands in.
    const std::optional<std::string> hooked = FishingGlobalsHook::clientId();
    const std::string id = hooked ? *hooked : ClientSettings::GetString("build.fishClientId");
    auto first = id.find('_');
    if (first == std::string::npos) return "";
    auto second = id.find('_', first + 1);
    // For "android_5.71_x" the underscores are at 7 and 12, so this takes 4 characters from 8:
    // "5.71". Without a second underscore the rest of the id is taken.
    return id.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
}

void Configs::LoadSettings() {
    ClientSettings::EnsureLoaded();
    MjConfigs::snsId = ClientSettings::GetString("sns.appSecret");
    MjConfigs::wxAppId = ClientSettings::GetString("sns.wxAppId");
    loginUrl = ClientSettings::GetString("urls.login");
    snsId = MjConfigs::snsId;
    wxAppId = MjConfigs::wxAppId;
    // Overwrites a play mode set on Configs earlier; strClientId is not touched by loading.
    resPlayMode = MjConfigs::resPlayMode();
    bundleVersion = MjConfigs::bundleVersion;
    bundleVersionCode = MjConfigs::bundleVersionCode;
    ApplyLogBufferSetting();
}

void Configs::ApplyLogBufferSetting() {
    constexpr int kDefault = static_cast<int>(framework::MJDebug::kDefaultBufferBytes);
    // A missing key comes back as kDefault and passes the test below; a stored 0 or -5 is what
    // brings the warning.
    int bytes = ClientSettings::GetInt("log.bufferBytes", kDefault);
    if (bytes <= 0) {
        engine::Debug::LogWarning("Configs: the setting \"log.bufferBytes\" must be a positive number of bytes; using " +
                                  std::to_string(kDefault) + " instead");
        bytes = kDefault;
    }
    // The cast needs the positive value ensured above, since a negative int would become a huge
    // size_t.
    framework::MJDebug::SetBufferBytes(static_cast<size_t>(bytes));
}

void Configs::Reset() {
    IsOutputConsole = false;
    resPlayMode = 2;
    cdnVer = "5.71";
    UdVersion.clear();
    isApk = false;
    cdnmode = "debug";
    moduleABResEnabled = isUpdate = isIOSColdUpdate = false;
    strClientId.reset();
    loginUrl.clear();
    snsId.clear();
    wxAppId.clear();
    osDir = "MJ_Android";
    platform = "android";
    ABRes = "Assets/AssetsMJ/ABRes";
    bundleVersion = 5.71f;
    bundleVersionCode = 57100;
    uikg = 0;
    channel = "ddz";
    isTestCancelURL = false;
    requestAddress = "/template/appCancel/note.html";
    isMjGame = isUseLua = true;
    MjConfigs::Reset();
}

}  // namespace services
