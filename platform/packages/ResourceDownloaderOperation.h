#pragma once
// Downloads files of the active manifest that the cache lacks, into the cache.
//
// Up to maxParallel files at a time; a file that fails is tried again up to `retries` more
// times, each retry on the other server (main, fallback, main, ...), resuming its partial file
// with an HTTP range when the transfer was cut short. A finished file is checked against the
// manifest's size and SHA-256 digest: a mismatch deletes it and counts as a failed attempt.
// When a file has failed every attempt, its error callback runs, the other transfers stop
// (their partial files stay for the next downloader) and the downloader fails.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/packages/PackageManifest.h"
#include "platform/packages/PackageOperation.h"

namespace engine {

struct PackageCore;
class WebRequest;

class ResourceDownloaderOperation final : public PackageOperation {
public:
    ResourceDownloaderOperation(std::shared_ptr<PackageCore> core, std::vector<PackageBundle> files, int maxParallel,
                                int retries, int timeoutSec);
    ~ResourceDownloaderOperation() override;

    int32_t TotalDownloadCount() const { return static_cast<int32_t>(files_.size()); }
    int64_t TotalDownloadBytes() const { return totalBytes_; }
    int32_t CurrentDownloadCount() const { return doneCount_; }
    int64_t CurrentDownloadBytes() const { return currentBytes_; }

    std::function<void(const std::string& fileName, const std::string& error)> OnDownloadErrorCallback;
    std::function<void(int32_t totalCount, int32_t currentCount, int64_t totalBytes, int64_t currentBytes)>
        OnDownloadProgressCallback;
    std::function<void(bool success)> OnDownloadOverCallback;

    // Starts the downloads; a second call does nothing. With nothing to download the downloader
    // succeeds in the next frame.
    void BeginDownload();
    // Stops the transfers (partial files stay); the downloader fails with "Download cancelled".
    void CancelDownload();

private:
    struct Job;
    void OnUpdate() override;
    void OnAbort() override;
    void Abort(std::string why) override { End(false, std::move(why)); }
    void StartJob(Job& job);
    void FinishJob(Job& job);
    void StopAll();
    void End(bool success, std::string error);

    std::weak_ptr<PackageCore> core_;
    std::vector<PackageBundle> files_;
    int maxParallel_;
    int retries_;
    int timeout_;
    int64_t totalBytes_ = 0;
    int32_t doneCount_ = 0;
    int64_t doneBytes_ = 0;
    int64_t currentBytes_ = 0;
    int64_t reportedBytes_ = -1;
    int32_t reportedCount_ = -1;
    std::vector<std::unique_ptr<Job>> jobs_;
    std::vector<Job*> active_;  // in flight; a frame's work follows these, not the whole list
    size_t nextJob_ = 0;
};

}  // namespace engine
