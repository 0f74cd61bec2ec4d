#include "startup/update/PackageServices.h"

#include <stdexcept>

#include "platform/core/Application.h"
#include "startup/update/BundleStream.h"

namespace startup {

std::string HostRemoteServices::PlatformFolder() {
    return engine::Application::platform() == engine::RuntimePlatform::IPhonePlayer ? "ios" : "android";
}

std::vector<uint8_t> GameDecryptionServices::LoadFromMemory(const engine::DecryptFileInfo& fileInfo) {
    throw std::logic_error("not implemented: loading " + fileInfo.BundleName + " from memory");
}

std::unique_ptr<engine::ReadStream> GameDecryptionServices::LoadFromStream(const engine::DecryptFileInfo& fileInfo) {
    auto stream = std::make_unique<BundleStream>(fileInfo.FileLoadPath);
    if (!stream->isOpen()) return nullptr;
    return stream;
}

}  // namespace startup
