/*
 * Pairs plain message structs with static functions that each fill one struct and hand it to the
 * message bus. The struct's type tells a listener what happened, and its fields carry the details.
 * Nothing is stored here, and because delivery is immediate, listeners run inside the send call,
 * before the sender's next statement.
 */
#pragma once
// The fishing start-up machine's messages to the boot window, sent on the typed message bus and
// delivered at once to every listener of their type. One send operation per message.
#include <cstdint>
#include <string>

#include "platform/core/MessageBus.h"
#include "startup/update/FsmTypes.h"

namespace startup {

struct ResourceEventMessageDefine {
    struct StatesChange {
        EResourceStates CurrentStates = EResourceStates::ApplicationInit;
    };
    struct ManifestUpdateSteps {
        int32_t Steps = 0;
    };
    struct FoundNewApp {
        bool ForceInstall = false;
        std::string InstallURL;
        std::string NewVersion;
    };
    struct FoundUpdateFiles {
        int32_t TotalCount = 0;
        int64_t TotalSizeBytes = 0;
    };
    // Files and bytes are counted separately. With 3 of 10 files and 600 of 2000 bytes done, the
    // fields in order are 10, 3, 2000, 600.
    struct DownloadProgress {
        int32_t TotalDownloadCount = 0;
        int32_t CurrentDownloadCount = 0;
        int64_t TotalDownloadSizeBytes = 0;
        int64_t CurrentDownloadSizeBytes = 0;
    };
    struct ClearCacheProgress {
        int32_t Progress = 0;
    };
    // An empty struct is still a distinct type, and that alone separates this event from the other
    // empty ones below.
    struct ResourceInitFailed {};
    struct ManifestUpdateFailed {};
    struct WebFileDownloadFailed {
        std::string Name;
    };
    struct LowStorageSpace {};
    struct SelectLanguage {};
};

struct ResourceEventDispatcher {
    using M = ResourceEventMessageDefine;
    static void SendStepsChangeMsg(EResourceStates currentStates) { engine::MessageBus::Send(M::StatesChange{currentStates}); }
    static void SendManifestUpdateStepsMsg(int32_t steps) { engine::MessageBus::Send(M::ManifestUpdateSteps{steps}); }
    // Both strings are copied into the message, so the caller's own strings stay untouched.
    static void SendFoundNewAppMsg(bool forceInstall, const std::string& installURL, const std::string& newVersion) {
        engine::MessageBus::Send(M::FoundNewApp{forceInstall, installURL, newVersion});
    }
    static void SendFoundUpdateFilesMsg(int32_t totalCount, int64_t totalSizeBytes) {
        engine::MessageBus::Send(M::FoundUpdateFiles{totalCount, totalSizeBytes});
    }
    static void SendDownloadProgressMsg(int32_t totalDownloadCount, int32_t currentDownloadCount,
                                        int64_t totalDownloadSizeBytes, int64_t currentDownloadSizeBytes) {
        // The braces fill the fields by position, so this order must match the struct's
        // declaration. Totals come before current values; swapping two neighbours of the same
        // integer type would still compile and report wrong progress.
        engine::MessageBus::Send(M::DownloadProgress{totalDownloadCount, currentDownloadCount, totalDownloadSizeBytes,
                                                     currentDownloadSizeBytes});
    }
    // The value is forwarded as given, with no clamping or range check.
    static void SendClearCacheProgressMsg(int32_t progress) { engine::MessageBus::Send(M::ClearCacheProgress{progress}); }
    static void SendResourceInitFailedMsg() { engine::MessageBus::Send(M::ResourceInitFailed{}); }
    static void SendManifestUpdateFailedMsg() { engine::MessageBus::Send(M::ManifestUpdateFailed{}); }
    static void SendLowStorageSpaceMsg() { engine::MessageBus::Send(M::LowStorageSpace{}); }
    static void SendSelectLanguageMsg() { engine::MessageBus::Send(M::SelectLanguage{}); }
    // The message carries the file name alone; the error text is logged here so it is not lost.
    static void SendWebFileDownloadFailedMsg(const std::string& fileName, const std::string& error);
};

}  // namespace startup
