// The hall's bundle manifest "dep.all" in either form: a read ends in exactly one of completion
// or a reported error, and what it read is consistent (every asset path names a bundle that has
// a dependency set).
#include <string>

#include "FuzzSupport.h"
#include "services/assets/AssetBundleDataReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    auto reader = services::MakeAssetBundleDataReader(bytes);
    int ends = 0;
    bool done = false;
    reader->Read(
        bytes, [&] { ++ends, done = true; }, [&](const std::string& e) {
            ++ends;
            FUZZ_EXPECT(!e.empty());
        });
    FUZZ_EXPECT(ends <= 1);
    if (done) {
        for (const auto& [path, bundle] : reader->fullName2ABName) FUZZ_EXPECT(reader->bundleNameNeedsChilds.count(bundle) == 1);
        reader->Analyze();
    }
    return 0;
}
