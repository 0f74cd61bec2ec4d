#include "startup/update/PackageServices.h"

#include <stdexcept>

#include "platform/core/Application.h"

namespace startup {

std::string HostRemoteServices::PlatformFolder() {
    return engine::Application::platform() == engine::RuntimePlatform::IPhonePlayer ? "ios" : "android";
}

std::vector<uint8_t> GameDecryptionServices::LoadFromMemory(const engine::DecryptFileInfo& fileInfo) {
    throw std::logic_error("not implemented: loading " + fileInfo.BundleName + " from memory");
}

std::unique_ptr<engine::ReadStream> GameDecryptionServices::LoadFromStream(const engine::DecryptFileInfo& fileInfo) {
    throw std::logic_error("not implemented: loading " + fileInfo.BundleName + " from a stream");
}

}  // namespace startup
