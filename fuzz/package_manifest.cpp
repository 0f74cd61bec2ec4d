// The manifest reader. Whatever a content server sends, Parse either refuses it with a reason or
// gives a manifest whose every file name is a plain name, whose asset indices are in range, whose
// lookups find what it lists, and which reads back to itself after Write.
#include <string>

#include "FuzzSupport.h"
#include "platform/packages/PackageManifest.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietLog();
    std::string error;
    auto m = engine::PackageManifest::Parse(fuzz::Text(data, size), &error);
    if (!m) {
        FUZZ_EXPECT(!error.empty());
        return 0;
    }
    FUZZ_EXPECT(engine::PackageManifest::IsSafeFileName(m->packageName));
    FUZZ_EXPECT(engine::PackageManifest::IsSafeVersion(m->packageVersion));
    for (const auto& b : m->bundles) {
        FUZZ_EXPECT(engine::PackageManifest::IsSafeFileName(b.name));
        FUZZ_EXPECT(m->FindBundle(b.name) == &b);
        for (size_t d : b.depends) FUZZ_EXPECT(d < m->bundles.size());
    }
    for (const auto& a : m->assets) {
        FUZZ_EXPECT(a.bundle < m->bundles.size());
        FUZZ_EXPECT(m->FindAsset(a.location) == &a);
    }
    auto again = engine::PackageManifest::Parse(m->Write(), &error);
    FUZZ_EXPECT(again && again->Write() == m->Write());
    return 0;
}
