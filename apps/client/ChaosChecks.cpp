/*
 * Turns the traces of a finished chaos run (its exit, data folder, settings, thread and memory
 * figures and text) into a sentence that names the first breach found. SavedSettings collects from
 * the run's output the values that Settings later looks for in the store. Settings switches
 * process-wide state to the run's folder and back, so it runs under a lock, while the other checks
 * work from their arguments and the file system.
 */
#include "apps/client/ChaosChecks.h"

#include <signal.h>

#include <filesystem>
#include <map>
#include <mutex>
#include <cctype>
#include <cstring>
#include <sstream>

#include "platform/core/Application.h"
#include "platform/packages/PackageCache.h"
#include "platform/packages/PackageManifest.h"
#include "platform/packages/Sha256.h"
#include "platform/storage/PlayerPrefs.h"

namespace fs = std::filesystem;

namespace client {

std::string ChaosChecks::Ended(const ChaosObservation& run, bool killInjected) {
    // Tested first, because Spawn leaves exited and signal at their defaults after a timeout and
    // the last line would then report signal 0.
    if (run.timedOut) return "no end within its time bound (a hang)";
    if (run.exited) {
        if (run.exitCode == 0 || run.exitCode == 1 || run.exitCode == 2) return "";
        return "exit code " + std::to_string(run.exitCode) + " is none of the runner's";
    }
    // SIGKILL alone proves nothing, since the kernel sends it too when memory runs out. The kill
    // must have been scheduled and the child must have printed its line before raising it.
    if (run.signal == SIGKILL && killInjected && run.output.find("chaos: killed at frame") != std::string::npos) return "";
    return "ended by signal " + std::to_string(run.signal) + " (" + strsignal(run.signal) + ")";
}

std::string ChaosChecks::Cache(const std::string& dataDir) {
    std::error_code ec;
    const fs::path packages = fs::path(dataDir) / "packages";
    // A run that never created a package cache passes.
    if (!fs::is_directory(packages, ec)) return "";
    for (const auto& pkg : fs::directory_iterator(packages, ec)) {
        std::map<std::string, engine::PackageBundle> known;
        for (const auto& m : fs::directory_iterator(pkg.path() / "manifests", ec)) {
            if (m.path().extension() != ".json") continue;
            std::string text, error;
            // A manifest that cannot be read or parsed adds no names, so files listed by it alone
            // fail below as unknown.
            if (!engine::package_files::ReadWhole(m.path().string(), text, engine::PackageManifest::kMaxManifestBytes)) continue;
            if (auto manifest = engine::PackageManifest::Parse(text, &error))
                for (const auto& b : manifest->bundles) known[b.name] = b;
        }
        for (const auto& f : fs::directory_iterator(pkg.path() / "files", ec)) {
            const std::string name = f.path().filename().string();
            const auto it = known.find(name);
            if (it == known.end()) return "files/" + name + " of " + pkg.path().filename().string() + " is in no saved manifest";
            const auto size = fs::file_size(f.path(), ec);
            // The size is compared before the digest, so a truncated file is reported without
            // hashing it.
            if (ec || size != it->second.size)
                return "files/" + name + " holds " + std::to_string(size) + " bytes, its manifest " + std::to_string(it->second.size);
            const auto digest = engine::Sha256::OfFile(f.path().string());
            if (!digest || *digest != it->second.sha256) return "files/" + name + " does not match its digest";
        }
    }
    return "";
}

std::string ChaosChecks::Settings(const std::string& dataDir, const std::map<std::string, std::string>& saved) {
    // With nothing reported saved, the process-wide store is left untouched.
    if (saved.empty()) return "";
    // The store is one per process: the checks of parallel runs take turns.
    static std::mutex m;
    std::lock_guard lock(m);
    const std::string before = engine::Application::persistentDataPath();
    // Closed before the path moves, and again before it moves back, so that a store opened for one
    // folder is not used for the other.
    engine::PlayerPrefs::Close();
    engine::Application::SetPersistentDataPath(dataDir);
    std::string problem;
    for (const auto& [key, value] : saved) {
        if (!engine::PlayerPrefs::HasKey(key)) {
            problem = "setting " + key + " saved as \"" + value + "\" is lost";
            // Leaves the loop, not the function: the close and the path restore below must run
            // whatever was found.
            break;
        }
        if (const auto got = engine::PlayerPrefs::GetString(key); got != value) {
            problem = "setting " + key + " saved as \"" + value + "\" reads \"" + got + "\"";
            break;
        }
    }
    engine::PlayerPrefs::Close();
    engine::Application::SetPersistentDataPath(before);
    return problem;
}

std::string ChaosChecks::Threads(size_t now, size_t atStart) {
    // Fewer threads than at the start is fine, and returning here keeps the unsigned subtraction
    // from wrapping. With 9 now and 7 at the start the report says 2.
    if (now <= atStart) return "";
    return std::to_string(now - atStart) + " thread(s) left after the road";
}

std::string ChaosChecks::Memory(size_t residentKiB, size_t boundKiB) {
    if (residentKiB <= boundKiB) return "";
    return "resident " + std::to_string(residentKiB) + " KiB after the road, bound " + std::to_string(boundKiB) + " KiB";
}

std::string ChaosChecks::Secrets(const std::string& text) {
    // Searched by hand: a regex over megabytes of log is slow and deep.
    if (text.find("dev-author-code") != std::string::npos) return "a secret in the log: the author code";
    for (const char* kind : {"guest-", "chain-", "jwt-", "author-"}) {
        const size_t n = std::char_traits<char>::length(kind);
        for (size_t at = text.find(kind); at != std::string::npos; at = text.find(kind, at + 1)) {
            // Sixteen hex digits must follow the prefix directly: "guest-12ab" stops at 4 and
            // passes. The cast keeps isxdigit defined for bytes above 127.
            size_t hex = 0;
            while (hex < 16 && at + n + hex < text.size() && std::isxdigit(static_cast<unsigned char>(text[at + n + hex]))) ++hex;
            // Names the kind of token but not its digits, so the report does not repeat the
            // secret.
            if (hex == 16) return std::string("a secret in the log: a ") + kind + "... token";
        }
    }
    return "";
}

std::string ChaosChecks::NothingOutside(const std::string& folder) {
    std::error_code ec;
    // The first entry is already a breach, so the body returns at once. A folder that cannot be
    // opened yields no entries and passes.
    for (const auto& e : fs::recursive_directory_iterator(folder, ec))
        return "written outside the data folder: " + fs::relative(e.path(), folder, ec).string();
    return "";
}

std::map<std::string, std::string> ChaosChecks::SavedSettings(const std::string& output) {
    std::map<std::string, std::string> out;
    std::istringstream in(output);
    std::string line;
    const std::string head = "chaos: setting ", tail = " saved";
    while (std::getline(in, line)) {
        // The length test stops head and tail from sharing a space: "chaos: setting saved" has 20
        // characters against the 21 needed, and the subtraction below would wrap.
        if (line.rfind(head, 0) != 0 || line.size() < head.size() + tail.size() ||
            line.compare(line.size() - tail.size(), tail.size(), tail) != 0)
            continue;
        const std::string pair = line.substr(head.size(), line.size() - head.size() - tail.size());
        // Split at the first '=', so a value may itself contain one. A later line for the same key
        // replaces the earlier value, as a later save would.
        const size_t eq = pair.find('=');
        if (eq != std::string::npos && eq > 0) out[pair.substr(0, eq)] = pair.substr(eq + 1);
    }
    return out;
}

}  // namespace client
