// `client pack SRC OUT`: builds the package versions of a content folder into a folder that any
// static HTTP server with range support can serve as a content server.
#include <cstdio>
#include <filesystem>

#include "apps/client/Roads.h"
#include "apps/client/SetupError.h"
#include "platform/packages/PackageBuilder.h"

namespace fs = std::filesystem;

namespace client {

int RunPackRoad(const PackOptions& pack) {
    std::error_code ec;
    if (!fs::is_directory(pack.source, ec)) throw SetupError("SRC is not a folder: " + pack.source);
    if (fs::exists(pack.output, ec) && !fs::is_directory(pack.output, ec)) throw SetupError("OUT is not a folder: " + pack.output);
    // The content folder holds its packages in packages/: take it for that folder.
    std::string source = pack.source;
    if (!fs::exists(fs::path(source) / "package.json", ec) && fs::is_directory(fs::path(source) / "packages", ec))
        source = (fs::path(source) / "packages").string();

    std::vector<engine::PackageManifest> built;
    std::vector<std::string> warnings;
    std::string error;
    bool ok = engine::PackageBuilder::BuildAll(source, pack.output, &built, &error, &warnings);
    for (const auto& w : warnings) std::fprintf(stderr, "client: pack: %s\n", w.c_str());
    if (!ok) {
        std::fprintf(stderr, "client: pack failed: %s\n", error.c_str());
        return kExitFailed;
    }
    for (const auto& m : built) {
        uint64_t bytes = 0;
        for (const auto& b : m.bundles) bytes += b.size;
        Step("packed " + m.packageName + " version " + m.packageVersion + ": " + std::to_string(m.bundles.size()) +
             " files, " + std::to_string(m.assets.size()) + " assets, " + std::to_string(bytes) + " bytes into " + pack.output);
    }
    return kExitDone;
}

}  // namespace client
