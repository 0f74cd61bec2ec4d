/*
 * Keeps one provider function for the whole process and forwards package lookups to it, giving
 * null while none is installed.
 */
#include "fishing/foundation/assets/AssetPackage.h"

namespace fishing {

namespace {
AssetPackages::Provider& Slot() {
    // Built on first use, so it exists whenever Install runs.
    static AssetPackages::Provider provider;
    return provider;
}
}  // namespace

void AssetPackages::Install(Provider provider) { Slot() = std::move(provider); }
AssetPackage* AssetPackages::Get(const std::string& packageName) {
    return Slot() ? Slot()(packageName) : nullptr;
}
void AssetPackages::Reset() { Slot() = nullptr; }

}  // namespace fishing
