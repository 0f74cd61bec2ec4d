// "UIConfigs.json" from the config bundle: read into (window name, path text) pairs or refused
// with a reason; the pairs keep the file's order and never exceed its size.
#include <string>

#include "FuzzSupport.h"
#include "services/assets/AssetBundleManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietLog();
    std::string why;
    auto table = services::AssetBundleManager::ReadUIPathConfig(fuzz::Text(data, size), &why);
    FUZZ_EXPECT(table.has_value() || !why.empty());
    if (table) FUZZ_EXPECT(table->size() <= size);
    return 0;
}
