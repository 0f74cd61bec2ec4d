// `client pack SRC OUT`: builds the package versions of a content folder into a folder that any
// static HTTP server with range support can serve as a content server.
#include <cstdio>

#include "apps/client/Roads.h"
#include "platform/packages/PackageBuilder.h"

namespace client {

int RunPackRoad(const PackOptions& pack) {
    std::vector<engine::PackageManifest> built;
    std::vector<std::string> warnings;
    std::string error;
    bool ok = engine::PackageBuilder::BuildAll(pack.source, pack.output, &built, &error, &warnings);
    for (const auto& w : warnings) std::fprintf(stderr, "client: pack: %s\n", w.c_str());
    if (!ok) {
        std::fprintf(stderr, "client: pack failed: %s\n", error.c_str());
        return 1;
    }
    for (const auto& m : built) {
        uint64_t bytes = 0;
        for (const auto& b : m.bundles) bytes += b.size;
        Step("packed " + m.packageName + " version " + m.packageVersion + ": " + std::to_string(m.bundles.size()) +
             " files, " + std::to_string(m.assets.size()) + " assets, " + std::to_string(bytes) + " bytes into " + pack.output);
    }
    return 0;
}

}  // namespace client
