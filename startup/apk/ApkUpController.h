#pragma once
// The app's self-update: downloads a new app package (resuming an interrupted download at the
// next start), reports progress and the end on the notification bus, asks the scripts to show
// their update view and hands a checked package to the native installer. A package is handed
// over only when its size and SHA-256 digest match what the version check announced.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/core/MonoBehaviour.h"

namespace startup {

class ApkUpController {
public:
    static constexpr const char* EventDownProcessKPA = "EventDownProcessKPA";
    static constexpr const char* EventDownFinishedKPA = "EventDownFinishedKPA";
    static constexpr const char* kBusyTip = R"({"type":"normal","fontType":"sys","des":"正在下载中，请稍后"})";
    // A package larger than this is refused while it downloads.
    static constexpr uint64_t kMaxPackageBytes = uint64_t{2} << 30;

    // The scripts' black tip and update view; unset: the scripts' own functions. Kept by Reset.
    static inline std::function<void(const std::string& json)> blackTip;
    static inline std::function<void()> showUpView;

    static inline bool isDnLoading = false;
    static inline std::string apk_path;
    // The save folder: persistent data path + "/apk".
    static std::string downpath();
    // Where partial and finished downloads are kept: persistent data path + "/Temp".
    static std::string DownTempPath();
    // The app version as stored ("#0.0000").
    static std::string VersionText();

    // What the version check said of the package at url.
    static void Expect(const std::string& url, int64_t size, const std::string& sha256);

    // At start: after an app update the download cache and the stored address are cleared.
    static void InitAwake();
    // Starts or resumes the download of url; none: the stored address ("" does nothing). While a
    // download runs, an address shows the busy tip and nothing else.
    static void StartDown(const std::optional<std::string>& cdnUrl);
    static void CheckApkDnComplete() { StartDown(std::nullopt); }
    static void OnProgress(const std::string& fileName, float percent);
    // Reports the end once: [true] for a checked package, [false] otherwise.
    static void OnFinish(const std::string& path, bool isSuccess);
    static void OnShowTip();
    // Hands the checked package to the native installer; nothing without one.
    static void InsMJ();

    // The file name a download is saved under: the address's last segment with anything but
    // letters, digits, '.', '-' and '_' dropped; "app.apk" when nothing usable is left.
    static std::string SafeFileName(const std::string& url);
    // Size and digest of a finished file against the expectation for url.
    static bool Verified(const std::string& url, const std::string& path);

    // Forgets the statics (engine reset, tests).
    static void Reset();
};

}  // namespace startup
