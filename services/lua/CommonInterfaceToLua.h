#pragma once
// The flat static API the hall's scripts call. Most entries forward to the component that does
// the work; the net-type codes, the text filter, the downloader limits and the clean-up of the
// fishing data are decided here. Loads and tag downloads go to the hall asset facade and the
// hall package unless replaced; components of higher layers (atlases, render textures,
// plug-ins, the APK updater, the app market) install their part through Hooks. An entry whose
// hook is not installed logs a warning and calls nothing back, as a failed load does.
// Main thread only; callbacks come on the main thread.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Value.h"

namespace engine {
class AssetHandle;
}

namespace engine {
class WWWForm;
}

namespace services {

class CommonInterfaceToLua {
public:
    using TextCallback = std::function<void(bool success, const std::string& text)>;
    using ObjectCallback = std::function<void(const engine::Value& object)>;
    // Gets the load handle, which the caller may keep, ask about and release.
    using HandleCallback = std::function<void(const std::shared_ptr<engine::AssetHandle>& handle)>;

    static inline std::string Requirestr;

    // Network.
    static void SocketConnect_reConnect();
    static bool SocketConnect_isConnectSuccess();
    static void SocketConnect_setLockState(int state);
    static void Http_HttpPost(const std::string& url, const engine::Args& formFields, TextCallback callback, int timeOut);
    static void Http_HttpGet(const std::string& url, TextCallback callback, int timeOut);
    static std::string GetNetType();

    // Assets and images (through Hooks).
    static engine::Value getSpriteAtlas(const std::string& tag);
    static void LoadImageRes(const std::string& path, ObjectCallback callback);
    static void LoadSprite(const std::string& path, ObjectCallback callback);
    static void PreloadAssetBundle(const std::string& abpath, HandleCallback handler);
    static void LoadAssetBundle(const std::string& abpath, HandleCallback handler);
    static engine::Value CreateRenderTexture();
    static constexpr int kRenderTextureWidth = 1334, kRenderTextureHeight = 750, kRenderTextureDepth = 8;

    // Downloads by tag from the hall package.
    static int64_t GetDownCountTags(const std::vector<std::string>& tags);
    static void DownTags(const std::vector<std::string>& tags, std::function<void(double)> OnProgress,
                         std::function<void(bool)> OnFinish);
    static constexpr int kDownloadParallel = 10, kDownloadRetries = 3, kDownloadTimeoutSeconds = 60;

    // Configuration, account and device facts.
    static std::string Application_Version();
    static int getUIkg();
    static bool isShowFirends();
    static bool isShowAuthentication();
    static bool isShowCustomerService();
    static std::string LoginType();
    static bool isRecordVideo();
    static std::string getAddress();
    static void getCity();
    static double getSystemInfo_batteryLevel();
    static bool getSystemInfo_batteryCharging();
    static std::string GetFreeDiskSpace();

    // Plug-ins, APK update and store.
    static void PreLoadPlugins(const std::string& PluginName) { (void)PluginName; }
    static void ClickPlugins(const std::string& name);
    static int CheckPlugins(const std::string& name) { (void)name; return 2; }
    // Removes the download temp folder with what it holds, then stores 0 under "LobbyLoaded".
    static void CleanFishData();
    static void StartDown(const std::string& cdn);
    static void CheckDnComplete();
    static void InsMJ();
    static void JumpStore(const std::string& uri);

    // The text without characters outside the Basic Multilingual Plane, private-use and
    // unassigned ones, and U+2702..U+27B0. Bytes that are not UTF-8 are dropped too.
    static std::string RegularReplace(const std::string& s);

    // Device facts of the headless host, settable by tests and the runner.
    enum class Reachability { NotReachable, ViaCarrierDataNetwork, ViaLocalAreaNetwork, Other };
    enum class BatteryStatus { Unknown, Charging, Discharging, NotCharging, Full };
    struct Device {
        Reachability reachability = Reachability::ViaLocalAreaNetwork;
        double batteryLevel = -1;  // what the engine answers when it does not know
        BatteryStatus batteryStatus = BatteryStatus::Unknown;
    };
    static Device& device();

    // A download of the hall package's files for some tags.
    class TagDownloader {
    public:
        virtual ~TagDownloader() = default;
        virtual int64_t TotalDownloadCount() const = 0;
        virtual int64_t TotalDownloadBytes() const = 0;
        // progress(currentBytes), then finish(success) once.
        virtual void Begin(std::function<void(int64_t currentBytes)> progress, std::function<void(bool)> finish) = 0;
    };

    struct Hooks {
        std::function<engine::Value(const std::string& tag)> getSpriteAtlas;
        // Loads the asset at path; calls back with its load handle only on success.
        // keep: held until the hall is left, else released by a memory clean-up.
        std::function<void(const std::string& path, bool keep, HandleCallback done)> loadAsset;
        std::function<void(const std::string& path, ObjectCallback done)> loadSprite;
        // A sprite over the whole of a texture asset; nil when the asset is no plain texture.
        std::function<engine::Value(const engine::Value& asset)> spriteFromTexture;
        std::function<engine::Value(int width, int height, int depth)> createRenderTexture;
        std::function<std::unique_ptr<TagDownloader>(const std::vector<std::string>& tags, int parallel, int retries,
                                                     int timeoutSeconds)>
            createDownloader;
        std::function<void(const std::string& name)> clickPlugins;
        std::function<void(const std::string& cdn)> startApkDownload;
        std::function<void()> checkApkDownload;
        std::function<void()> installApk;
        std::function<void(const std::string& uri)> jumpAppMarket;
        std::function<std::string()> freeDiskSpace;
    };
    static Hooks& hooks();
    // Back to the default hooks and device facts (tests).
    static void Reset();
};

}  // namespace services
