#include "startup/update/PackageServices.h"

#include <stdexcept>

namespace startup {

std::vector<uint8_t> GameDecryptionServices::LoadFromMemory(const engine::DecryptFileInfo& fileInfo) {
    throw std::logic_error("not implemented: loading " + fileInfo.BundleName + " from memory");
}

std::unique_ptr<engine::ReadStream> GameDecryptionServices::LoadFromStream(const engine::DecryptFileInfo& fileInfo) {
    throw std::logic_error("not implemented: loading " + fileInfo.BundleName + " from a stream");
}

}  // namespace startup
