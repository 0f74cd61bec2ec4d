#pragma once
// The framework's static helpers that scripts and windows call by name. Main thread only.
//
// File operations offered to scripts stay inside the app's folders (persistent data with its
// temporary folder DownTempPath, the app's data and shipped-content folders): a path outside
// them, or one that climbs out through ".." or a link, is refused with a warning. Conversions round halves to even.
#include <array>
#include <cstdint>
#include <ctime>
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Value.h"

namespace engine {
class GameObject;
class MaterialPropertyBlock;
class Transform;
}  // namespace engine

namespace framework {

class UIBase;

// Actions of analytics events.
struct ActionValues {
    static constexpr const char* Click = "click";
    static constexpr const char* Show = "show";
    static constexpr const char* Success = "success";
    static constexpr const char* Failure = "failure";
};

class Util {
public:
    static constexpr const char* kClickSound = "Assets/AssetsMJ/ABRes/Audio/Common/button_click_sound.wav";

    // Values the scripts own; no compiled code reads them.
    static inline double AnimationTimeScaleTest = 1.0;
    static inline std::optional<std::string> gmPlayerTiles;
    static inline std::string ClientId;

    // Numbers. Int and Long: floating-point values round to the nearest integer (halves to
    // even), texts are parsed as decimal integers, nil gives 0; anything else, a text that is
    // not an integer or a value out of range raises std::invalid_argument / std::out_of_range.
    static int32_t Int(const engine::Value& o);
    static int64_t Long(const engine::Value& o);
    // The value as a float, rounded to 2 decimals (halves to even) on its single-precision value.
    static float Float(const engine::Value& o);
    static double Round(const engine::Value& o);
    // Uniform in [min, max) (max > min; otherwise min).
    static int Random(int min, int max);
    // Uniform in [min, max].
    static float Random(float min, float max);

    // Time: milliseconds since 1970-01-01 UTC; its decimal text; a local date-time's Unix time.
    static int64_t GetTime();
    static std::string GetLocalTime();
    static int64_t ConvertDateTimeToLong(const std::tm& localTime);

    // Text and JSON.
    // "cmd", or "cmd_action" when the reply has result.action.
    static std::string GetCmdAction(const nlohmann::json& jobj);
    // Spaces become no-break spaces, so UI text does not wrap there.
    static std::string ReplaceSpace(std::string_view oristr);
    // Puts copyString on the clipboard when given; returns the clipboard.
    static std::string GetOrSetSystemCopyBuffer(const std::optional<std::string>& copyString = std::nullopt);
    // The text of member key of the JSON object in jsonfile; nullopt when the file or the key is
    // missing (or the path is refused). Malformed JSON raises std::invalid_argument.
    // The spelling of ReadjsonEditor is part of the scripts' interface; keep it.
    static std::optional<std::string> ReadjsonEditor(const std::string& jsonfile,
                                                     const std::optional<std::string>& key = std::nullopt);
    static std::string getUdVersion();
    // The "version" member of the update-version text; nullopt when it is empty or has none.
    static std::optional<std::string> GetPrefsUpdateVersion();

    // Digests: 32 lower-case hex digits.
    static std::string md5(std::string_view source);
    // Raises std::runtime_error "md5file() fail, error:<cause>".
    static std::string md5file(const std::string& file);
    static std::string md5file(const std::vector<uint8_t>& buffer);
    static std::string GetMD5WithString(std::string_view input) { return md5(input); }

    // Files (confined to the app's folders, see above).
    static bool IsAppPath(const std::string& path);
    static bool EnsurePath(const std::string& dirPath);
    static bool FileExists(const std::string& filePath);
    static void FileDelete(const std::string& filePath);
    // searchOption 0: that folder only; 1: subfolders too. Wildcards: * and ?.
    static std::vector<std::string> GetFiles(const std::string& path, const std::string& searchPattern,
                                             int searchOption);
    // Raises std::runtime_error when the file cannot be read.
    static std::string GetFileText(const std::string& path);
    // Writes content and one line break to a temporary file beside filePath, then renames it over
    // the old one, so a crash leaves either file whole. Raises std::runtime_error on failure.
    static void SaveFile(const std::string& filePath, const std::string& content);

    // Paths.
    static std::string LocalFISHABPath();
    static std::string DownFISHABPath();
    static std::string DownTempPath();
    static std::string CDNDownPath();
    static std::optional<std::string> GetDownFile(const std::string& path);
    static std::string GetBundleFile(const std::string& path);
    static std::string getOriginalPath();

    // Releases the hall assets not kept; CleanRemoteRes also drops the downloaded remote
    // resources ("remoteRes") and every hall asset when there are any.
    static void ClearMemory();
    static void CleanRemoteRes();
    static void PreCachedAtlas(const std::string& tag, std::function<void()> act = nullptr);

    // Loads of the hall package. A failed load calls no handler (the asset facade logs it).
    // The instance of a template, null when the asset is no template:
    static void LoadInstantSceneObject(const std::string& path,
                                       std::function<void(engine::GameObject*)> handler = nullptr);
    // The text of a text asset:
    static void LoadJsonAssetBundle(const std::string& abpath, std::function<void(const std::string&)> handler = nullptr);
    // Kept until everything is cleared; shaders need no warming up here.
    static void LoadShaderVariant(const std::string& shadervariantpath, std::function<void()> handler = nullptr);

    // Scene nodes.
    static engine::GameObject* Child(engine::GameObject* go, const std::string& subnode);
    static void SetChildsActive(engine::Transform* target, bool active);
    static void ClearChild(engine::Transform* go);
    static void SetParent(engine::GameObject* obj, engine::GameObject* parent);
    static void ChangeLayer(engine::Transform* root, int layer);

    // Wires a click action with the client-wide debounce and the click sound (ButtonListener);
    // the node gets a button when it has none. effect is accepted and not used.
    static void AddButtonListener(engine::GameObject* trans, std::function<void()> clickEvent = nullptr,
                                  const std::string& effect = {}, float interval = 0.2f);

    // Scale animations: ShowUI activates the node and grows it from 0 to 1.05 (0.2 s), then to 1
    // (0.3 s); HideUI grows it to 1.05 (0.133 s), shrinks it to 0 (0.133 s) and deactivates it.
    // call follows the animation.
    static void ShowUI(engine::Transform* transf, std::function<void()> call = nullptr);
    static void HideUI(engine::Transform* transf, std::function<void()> call = nullptr);

    // Moves the window's direct children clear of the screen's notch (Screen::safeArea) on wide
    // screens (width / height above 1.78): left-anchored ones right by the shift, stretched ones
    // narrowed from the left by the shift and from the right by 50, right-anchored ones left by
    // 50 on screens wider than 2:1. OldMove and is_rightmove are the previous result, so a later
    // call applies only the difference, or undoes the shift once the notch is gone. Returns
    // [shift, right-moved flag].
    // The name ("liuhai": notch) is part of the scripts' interface; defined with the windows
    // (framework/windows/NotchFit.cpp).
    static std::array<int, 2> liuhaiScaler(UIBase* ui, int OldMove = 0, int is_rightmove = 0);

    // Device and build.
    static std::string GetPlatform() { return "android"; }  // scripts branch on it
    static bool IsDebug();
    static bool IsOpenReport() { return false; }
    static bool isABMode();
    static bool NetAvailable();
    static bool IsWifi();
    static bool IsSupportScreenEff();
    static bool IsSupportHDR();
    static bool isSupportHDR() { return IsSupportHDR(); }
    static std::string GetDeviceModel();
    static std::string GetChannelId();
    static bool IsSupportAdBox();
    static bool GetModelExists(std::string_view modelName) { return modelName == "MjVideoPlayer" || modelName == "playMV"; }
    static bool IsMarkedEdition();
    static bool JudgmentModel() { return false; }
    static bool IsRec() { return false; }

    // Native and service forwards.
    static std::string GetSchemeStr();
    static std::string GetServerUrlByIOSSchemeUrl();
    static void requestPermission(const std::string& permissions);
    static void reportLBS();
    static void AFReportPay(const std::string& product, int price);
    static void Certification(const std::string& citizenId, const std::string& citizenName);
    static void QuitGame();
    // Hands the URL to the system (the native host records it on a desktop).
    static void OpenURL(const std::string& url);
    static void OpenCustomerService(const std::string& uid, const std::string& uname, const std::string& vip = "");
    static void InitSdksAboutSpecification();
    static void SetDebugMode(int mode);

    // Screen recording is not offered: these do nothing.
    static bool checkCanRecord() { return false; }
    static void startRecording() {}
    static void stopRecording() {}
    static bool SaveVideoRecord(const std::string&, const std::string&) { return false; }
    static std::string GetPreviewFilePath() { return ""; }
    // Never call their callbacks.
    static void saveRecord(std::function<void()> = nullptr) {}
    static void ExportVideoRecord(const std::string&, std::function<void()> = nullptr) {}
    static void resetShader(engine::GameObject*) {}
    // The one property block the clip components share (emptied by an engine reset).
    static engine::MaterialPropertyBlock& PropertyBlock();
};

}  // namespace framework
