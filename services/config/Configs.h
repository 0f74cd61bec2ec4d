#pragma once
// The client's configuration: constants of the build, fields that scripts and start-up code set,
// and values derived from both. Fields that name services or carry secrets are filled from the
// settings file by LoadSettings; nothing of them is logged.
#include <cstdint>
#include <optional>
#include <string>

namespace services {

// The resource package system's play modes.
enum class EPlayMode { EditorSimulateMode = 0, OfflinePlayMode = 1, HostPlayMode = 2 };

class Configs {
public:
    // Constants.
    static constexpr bool IsOpenReport = false;
    static constexpr const char* LuaSrcDir = "/AssetsMJ/Scripts/Lua/";
    static constexpr int32_t appId = 9999;
    static constexpr int32_t gameId = 132;
    static constexpr int32_t projectId = 132;
    static constexpr int32_t cloudId = 72;
    static constexpr const char* VERSION = "2.7";
    static constexpr int32_t AntiAddictionNamespace = 72;
    static constexpr const char* XcodeVersion = "5.7100";
    static constexpr const char* XcodeBuildNum = "1";
    static constexpr bool IsJudgeXY = true;
    static std::string BiServerUrl();  // setting "urls.biServer"

    // Fields.
    static inline bool IsOutputConsole = false;
    static inline int32_t resPlayMode = 2;
    static inline std::string cdnVer = "5.71";
    static inline std::string UdVersion;
    static inline bool isApk = false;
    static inline std::string cdnmode = "debug";
    static inline bool moduleABResEnabled = false;
    static inline bool isUpdate = false;
    static inline bool isIOSColdUpdate = false;
    // The client id set from outside (scripts); none: the build's own. Assigning it is enough.
    static inline std::optional<std::string> strClientId;
    static inline std::string loginUrl;
    static inline std::string snsId;
    static inline std::string wxAppId;
    static inline std::string osDir = "MJ_Android";
    static inline std::string platform = "android";
    static inline std::string ABRes = "Assets/AssetsMJ/ABRes";
    static inline float bundleVersion = 5.71f;
    static inline int32_t bundleVersionCode = 57100;
    static inline int32_t uikg = 0;
    static inline std::string channel = "ddz";
    static inline bool isTestCancelURL = false;
    static inline std::string requestAddress = "/template/appCancel/note.html";
    static inline bool isMjGame = true;
    static inline bool isUseLua = true;

    // Sets strClientId (the scripts' road to override the client id).
    static void SetStrClientId(std::string id);

    // Derived values.
    static EPlayMode PlayMode();
    static std::string cdnurl();
    static std::string cdnUrl2();
    static std::string UpdateLocalABVersion() { return "Assets/Version/version.json"; }
    static std::string getLoginPath();
    static std::string clientId();
    static int32_t intClientId();
    static std::string url() { return loginUrl; }
    static std::string PackageName() { return "MjPackage"; }
    static std::string ABZipPath();
    static std::string ABZipFilePath() { return osDir + "/assetbundles"; }
    static std::string XYPath();
    static std::string appAccountCancelURL();
    // The version piece of the fishing client id ("<platform>_<version>_..."); "" when it has none.
    // The spelling of fish_versin is part of the scripts' interface; keep it.
    static std::string fish_versin();

    // Reads the settings file (ClientSettings) into the setting-backed fields of both classes.
    static void LoadSettings();
    // The log buffer's bound from "log.bufferBytes" (a positive byte count).
    static void ApplyLogBufferSetting();
    // Back to the build's values (tests).
    static void Reset();
};

}  // namespace services
