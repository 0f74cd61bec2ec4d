#pragma once
// One file download from a content server: into a partial file under the temporary folder,
// resumed with an HTTP range, retried from a budget shared by every download, and finished by
// its type: "zip" unpacked into the folder, "ab" checked against its MD5 and moved, "text" and
// "res" moved, "apk" left where it is. It rides the engine's web queue, so progress and the end
// are reported on the main thread, once a frame while it runs and once at its end.
//
// Every download ends in exactly one way: OnFinish(path of the file, true), or
// OnFinish(file name, false) with nothing half-written in place. Partial files are named after
// the URL as well as the file, so two URLs never share one; a file left at the finished path by
// an earlier run is resumed like a partial one (a complete one is then confirmed by the server's
// 416 with its length). Destroying the component (Cancel) aborts the transfer at once, keeps the
// partial file for a later resume and reports nothing.
#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "platform/core/MonoBehaviour.h"
#include "platform/core/Routine.h"

namespace engine {
class WebRequest;
}

namespace services {

struct DownloadUnit {
    std::string downUrl;
    std::string savePath;
    std::string downType = "zip";
    std::string md5 = "Node";
};

class DownZip : public engine::MonoBehaviour {
    ENGINE_COMPONENT(DownZip, "DownZip")
public:
    using ProgressCallback = std::function<void(const std::string& fileName, float progress)>;
    using FinishCallback = std::function<void(const std::string& path, bool isSuccess)>;

    static constexpr int kMaxTryTime = 20;
    static constexpr int TimeOutWait = 3000;      // ms to connect
    static constexpr int ReadWriteTimeOut = 1000;  // ms without a byte before an attempt fails
    static constexpr const char* kMaxMiBKey = "download.maxMiB";  // bound of one file, in MiB
    static constexpr uint64_t kDefaultMaxBytes = uint64_t{2} << 30;

    // The shared retry budget: 20 failed attempts in a row across all downloads, with no attempt
    // bringing new bytes in between, end the downloads that fail after.
    static std::atomic<int> MaxTryTime;

    static DownZip* Sync(const DownloadUnit& downUnit, ProgressCallback OnProgress, FinishCallback OnFinish);

    // The last URL segment without query or fragment, with anything that could leave the folder
    // replaced ("..", separators, control characters); never empty.
    static std::string FileNameOf(const std::string& url);
    // Unpacks an archive into a folder: entries outside it, absolute ones and links are skipped,
    // the whole is bounded like a download. False, with the reason, when it cannot.
    static bool UnZipFile(const std::string& archive, const std::string& folder, std::string* error);
    // The temporary folder (persistent data + "/Temp").
    static std::string DownTempPath();
    // Where a URL's finished download waits; its partial file is this + ".temp".
    static std::string TempPathFor(const std::string& url);

    void Update() override;
    void OnDestroy() override;
    void Cancel();

    std::string tempPath;
    std::string fileUrl, filePath, fileName;
    std::string downType = "zip", md5 = "Node";
    ProgressCallback OnProgress;
    FinishCallback OnFinish;
    float m_progress = 0;
    bool m_isStart = false;
    int m_isOver = 0;  // 0 running, 1 succeeded, 2 failed
    std::string lastError;
    int attempts = 0;

    std::string PartialPath() const { return tempPath + ".temp"; }

private:
    engine::Routine Run();
    // One attempt; true when the file is complete at the partial path.
    bool Finish();
    void Failed(const std::string& why);
    bool Unzip();

    std::unique_ptr<engine::WebRequest> request_;
    bool retriedRangeOnce_ = false;
    // After an MD5 mismatch the same bytes are fetched again: that is no progress.
    bool refillBudget_ = true;
};

}  // namespace services
