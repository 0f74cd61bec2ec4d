#pragma once
// Downloads of optional content of the fish package by tag, for the hot-update code, and the
// size queries that go with them. Sizes are 64-bit throughout (content of 2 GiB and more reports
// its real size), and a download gives up on a file after kSyncRetries failed retries, so a file
// that is gone for good ends the download with OnFinish(false) instead of retrying for ever.
// Callbacks run on the main thread.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace fishing {

class Res {
public:
    using ProgressFn = std::function<void(float fraction)>;
    using FinishFn = std::function<void(bool success)>;

    static constexpr int kSyncMaxParallel = 5;
    static constexpr int kSyncRetries = 3;
    static constexpr int kQueryMaxParallel = 99;
    static constexpr int kQueryRetries = 1;
    static constexpr int kTimeoutSec = 60;

    static int64_t CheckGroups(const std::vector<std::string>& fileLocations, const std::vector<std::string>& groupTags);
    static int64_t GetDownloadTotalSize(const std::vector<std::string>& fileLocations,
                                        const std::vector<std::string>& fileTags);
    static int64_t GetNeedDownloadTotalSize(const std::string& packageName);
    // Starts downloading the tags; the byte total, or 0 (after a synchronous OnFinish(true)) when
    // nothing is to download. Without a fish package: OnFinish(false) and 0.
    static int64_t SyncGroups(ProgressFn OnProgress, FinishFn OnFinish, const std::vector<std::string>& groupTags);
    static int64_t SyncResources(ProgressFn OnProgress, FinishFn OnFinish, const std::vector<std::string>& groupTags,
                                 const std::vector<std::string>& fileLocations);
    static std::string GetTagString(const std::vector<std::string>& tags);

    // Downloads started and not yet ended.
    static size_t RunningCount();
    // Drops the running downloads (engine reset).
    static void Reset();
};

}  // namespace fishing
