/*
 * Downloads a fixed list of bundles, several at a time, into temp files that the cache then takes
 * over. Each step first settles finished transfers, then fills the free slots from the list, then
 * reports progress. A failed file is retried at once on the other server, and one that runs out of
 * attempts fails the whole operation. Completion, failure and cancelling go through End, which
 * makes the closing callback.
 */
#include "platform/packages/ResourceDownloaderOperation.h"

#include <algorithm>
#include <filesystem>

#include "platform/packages/PackageCore.h"
#include "platform/web/WebRequest.h"

namespace fs = std::filesystem;

namespace engine {

struct ResourceDownloaderOperation::Job {
    // Points into files_, which must therefore not change after the constructor.
    const PackageBundle* file = nullptr;
    int attempts = 0;
    bool done = false;
    // Set only while a transfer is under way; OnUpdate keeps a job active as long as this is not
    // null.
    std::unique_ptr<WebRequest> request;
    std::string lastError;
};

// At least one transfer is allowed at a time, since with 0 no job would ever start. A negative
// retry count becomes 0, which still leaves the first attempt.
ResourceDownloaderOperation::ResourceDownloaderOperation(std::shared_ptr<PackageCore> core, std::vector<PackageBundle> files,
                                                         int maxParallel, int retries, int timeoutSec)
    : PackageOperation(core->name),
      core_(core),
      files_(std::move(files)),
      maxParallel_(std::max(1, maxParallel)),
      retries_(std::max(0, retries)),
      timeout_(timeoutSec) {
    // Taken by reference from the member, because each job keeps the address of its entry.
    for (const auto& f : files_) {
        totalBytes_ += static_cast<int64_t>(f.size);
        auto job = std::make_unique<Job>();
        job->file = &f;
        jobs_.push_back(std::move(job));
    }
}

ResourceDownloaderOperation::~ResourceDownloaderOperation() = default;

// Only the first call has an effect. shared_from_this needs the operation to be owned by a
// shared_ptr already.
void ResourceDownloaderOperation::BeginDownload() {
    if (Status() != EOperationStatus::None) return;
    OperationSystem::Start(std::static_pointer_cast<PackageOperation>(shared_from_this()));
}

void ResourceDownloaderOperation::CancelDownload() {
    if (IsDone()) return;
    End(false, "Download cancelled");
}

void ResourceDownloaderOperation::StopAll() {
    for (auto* j : active_) j->request.reset();
    active_.clear();
}

void ResourceDownloaderOperation::OnAbort() { StopAll(); }

// The callback comes last, so it finds the operation already done with its final status.
void ResourceDownloaderOperation::End(bool success, std::string error) {
    StopAll();
    if (success) Succeed();
    else Fail(std::move(error));
    if (OnDownloadOverCallback) OnDownloadOverCallback(success);
}

void ResourceDownloaderOperation::StartJob(Job& job) {
    auto core = core_.lock();
    auto* remote = core ? core->remote() : nullptr;
    const std::string& name = job.file->name;
    // The first attempt goes to the main server, each retry to the other one.
    std::string url;
    if (remote) url = job.attempts % 2 == 0 ? remote->GetRemoteMainURL(name) : remote->GetRemoteFallbackURL(name);
    // Counted when an attempt starts, so the choice above sees the number of earlier ones: 0 main,
    // 1 fallback, 2 main again.
    ++job.attempts;
    const std::string temp = core->cache.TempPath(name);
    std::error_code ec;
    auto have = fs::file_size(temp, ec);
    if (!ec && have > job.file->size) fs::remove(temp, ec);  // not a prefix of this file
    job.request = WebRequest::Get(url);
    job.request->SetTimeout(timeout_);
    // Bytes left by an earlier attempt are continued. A temp file that already has the full size
    // is not removed above, and the 416 case in FinishJob deals with it.
    job.request->ResumeDownloadToFile(temp);
    // What is left to come, and a little more so that an oversized body is caught by the digest.
    job.request->SetMaxBodyBytes(job.file->size + 1);
    job.request->Send();
}

void ResourceDownloaderOperation::FinishJob(Job& job) {
    auto core = core_.lock();
    const PackageBundle& file = *job.file;
    // Moving the request out leaves the job without one, which takes it off the active list unless
    // StartJob gives it a new one.
    std::unique_ptr<WebRequest> req = std::move(job.request);
    const std::string temp = core->cache.TempPath(file.name);
    std::string error;
    bool ok = false;
    if (req->result() == WebRequest::Result::Success || req->responseCode() == 416) {
        // 416: the partial file was already whole; the check below decides.
        std::error_code ec;
        auto have = fs::file_size(temp, ec);
        // A transfer that succeeds but comes up short never reaches Store; its temp file stays for
        // the next attempt to continue.
        if (!ec && have < file.size && req->result() == WebRequest::Result::Success) {
            error = file.name + ": the transfer ended after " + std::to_string(have) + " of " + std::to_string(file.size) + " bytes";
        } else {
            ok = core->cache.Store(temp, file, &error);
        }
    } else {
        error = file.name + ": " + req->error();
    }
    if (ok) {
        job.done = true;
        ++doneCount_;
        doneBytes_ += static_cast<int64_t>(file.size);
        return;
    }
    job.lastError = error;
    core->Warn("download attempt " + std::to_string(job.attempts) + " failed: " + error);
    // With retries_ at 2, attempts 1 and 2 are followed by another and the third failure is final.
    if (job.attempts <= retries_) return StartJob(job);
    job.done = true;
    if (OnDownloadErrorCallback) OnDownloadErrorCallback(file.name, error);
    End(false, "Download failed: " + error);
}

void ResourceDownloaderOperation::OnUpdate() {
    auto core = core_.lock();
    if (!core) return End(false, "the package is destroyed");
    if (!core->remote()) return End(false, "the package has no remote services");
    // Finished transfers leave the active list (a retry stays in it with a new request).
    auto active = active_;
    active_.clear();
    for (auto* j : active) {
        if (j->request && j->request->isDone()) {
            FinishJob(*j);
            // The last failed attempt of a file ends the operation; going on would start further
            // files.
            if (IsDone()) return;
        }
        if (j->request) active_.push_back(j);
    }
    while (static_cast<int>(active_.size()) < maxParallel_ && nextJob_ < jobs_.size()) {
        Job* j = jobs_[nextJob_++].get();
        StartJob(*j);
        active_.push_back(j);
    }
    int64_t current = doneBytes_;
    // Resumed bytes count as well: with 400 of 1000 bytes on disk and 100 received, the file adds
    // 500.
    for (auto* j : active_) current += static_cast<int64_t>(j->request->resumedFrom() + j->request->downloadedBytes());
    // A body may run past its listed size before it is refused, so the sum is capped at the total.
    currentBytes_ = std::min(current, totalBytes_);
    const bool allDone = doneCount_ == TotalDownloadCount();
    // When the listed sizes add up to 0 there is no ratio to form, so progress jumps from 0 to 1
    // at the end.
    SetProgress(totalBytes_ > 0 ? static_cast<float>(static_cast<double>(currentBytes_) / static_cast<double>(totalBytes_))
                                : (allDone ? 1.0f : 0.0f));
    if (OnDownloadProgressCallback && (currentBytes_ != reportedBytes_ || doneCount_ != reportedCount_)) {
        reportedBytes_ = currentBytes_;
        reportedCount_ = doneCount_;
        OnDownloadProgressCallback(TotalDownloadCount(), doneCount_, totalBytes_, currentBytes_);
    }
    if (allDone) End(true, "");
}

}  // namespace engine
