#pragma once
// What must hold after every chaos run, each check answering "" when it held and the reason
// when it did not.
#include <cstddef>
#include <map>
#include <string>

namespace client {

// What the parent saw of one child run.
struct ChaosObservation {
    bool exited = false;  // by itself, with exitCode
    int exitCode = -1;
    int signal = 0;  // the signal that ended it, when not exited
    bool timedOut = false;
    std::string output;  // standard output then standard error
};

class ChaosChecks {
public:
    static constexpr size_t kMemoryBoundKiB = size_t{1} << 20;  // 1 GiB, room for the sanitizers

    // Ended by itself within its bound with one of the runner's exit codes, or by the injected kill.
    static std::string Ended(const ChaosObservation& run, bool killInjected);
    // Every file in a package cache's files/ matches, by size and SHA-256, a bundle of one of the
    // package's saved manifests: nothing partial or foreign is taken as verified.
    static std::string Cache(const std::string& dataDir);
    // The settings store of the data folder opens and holds every value the run reported saved.
    static std::string Settings(const std::string& dataDir, const std::map<std::string, std::string>& saved);
    static std::string Threads(size_t now, size_t atStart);
    static std::string Memory(size_t residentKiB, size_t boundKiB = kMemoryBoundKiB);
    // No login token, author code or guest token of the stand-ins in the text.
    static std::string Secrets(const std::string& text);
    // The folder given to the run as its home and working folder is still empty.
    static std::string NothingOutside(const std::string& folder);

    // "setting chaos.mark=V saved" lines of a run's output.
    static std::map<std::string, std::string> SavedSettings(const std::string& output);
};

}  // namespace client
