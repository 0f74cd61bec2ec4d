#pragma once
// Files inside the installed app package. The package is a zip file read in place (as the
// phone's package is) or, in development, a folder with the same layout; entries are named by
// their path inside it ("assets/Android/hall.ab"). Packaged content is addressed by URLs of the
// form "jar:file://{0}!/assets/{1}/{2}", {0} being the package's path.
//
// Reads answer nothing (never raise) for a missing package, a damaged zip or a missing entry.
// In a folder package, entry names that climb out of it ("..", absolute paths) are refused.
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class AppPackage {
public:
    explicit AppPackage(std::string path);
    ~AppPackage();
    AppPackage(const AppPackage&) = delete;
    AppPackage& operator=(const AppPackage&) = delete;

    const std::string& path() const { return path_; }
    // False for a folder package and for a path that is neither a folder nor a readable zip.
    bool IsZip();

    bool Exists(std::string_view entry);
    std::optional<std::vector<uint8_t>> ReadFile(std::string_view entry);
    std::optional<std::string> ReadText(std::string_view entry);

    // "jar:file://{0}!/assets/{1}/{2}".
    static std::string JarUrl(std::string_view packagePath, std::string_view folder, std::string_view file);

    struct Location {
        std::string package;  // the zip or folder
        std::string entry;    // empty for a plain file
    };
    // "jar:file://P!/E" -> {P, E}; "file://P" and a plain path P -> {P, ""}. Empty for other
    // schemes and for a jar URL without "!/".
    static std::optional<Location> ParseUrl(std::string_view url);
    // The bytes a jar or file URL (or a plain path) names; empty when there are none.
    static std::optional<std::vector<uint8_t>> ReadUrl(std::string_view url);

private:
    struct Zip;
    // Opens the zip on first use; null for a folder or an unreadable file.
    Zip* OpenZip();

    std::string path_;
    std::mutex mutex_;
    bool probed_ = false;
    std::unique_ptr<Zip> zip_;
};

}  // namespace engine
