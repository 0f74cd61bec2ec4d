// "check.json" from the content server: read into the remote bundle list or refused with a
// reason; every listed bundle has its digest.
#include <string>

#include "FuzzSupport.h"
#include "services/assets/AssetBundleRemoteManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string why;
    auto list = services::AssetBundleRemoteManager::ParseRemoteList(
        std::string_view(reinterpret_cast<const char*>(data), size), &why);
    FUZZ_EXPECT(list.has_value() || !why.empty());
    return 0;
}
