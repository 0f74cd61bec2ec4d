/*
 * Turns a play mode into the parameter object that initialises a package, and supplies the parts
 * that object needs. Host mode joins a decryption service, a query service for the app's own
 * copies and a remote service holding two addresses; offline mode needs the decryption service
 * alone, and simulation just a manifest path.
 */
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
    // A failed open becomes a null stream rather than an exception, so the caller must test the
    // result before reading.
    if (!stream->isOpen()) return nullptr;
    return stream;
}

std::shared_ptr<engine::InitializeParameters> PackageParameters(
    engine::EPlayMode mode, const std::string& simulateManifestPath, uint32_t readBufferSize,
    const std::function<std::pair<std::string, std::string>()>& addresses) {
    switch (mode) {
        case engine::EPlayMode::EditorSimulateMode: {
            auto e = std::make_shared<engine::EditorSimulateModeParameters>();
            e->SimulateManifestFilePath = simulateManifestPath;
            return e;
        }
        case engine::EPlayMode::OfflinePlayMode: {
            auto o = std::make_shared<engine::OfflinePlayModeParameters>();
            o->DecryptionServices = std::make_shared<GameDecryptionServices>(readBufferSize);
            return o;
        }
        // Leaves the switch for the host setup below, which a value outside the three cases would
        // reach as well.
        case engine::EPlayMode::HostPlayMode: break;
    }
    auto h = std::make_shared<engine::HostPlayModeParameters>();
    // This is the sole call of addresses, so simulation and offline callers may pass an empty
    // function; in host mode an empty one throws std::bad_function_call.
    auto [main, fallback] = addresses();
    h->DecryptionServices = std::make_shared<GameDecryptionServices>(readBufferSize);
    h->BuildinQueryServices = std::make_shared<engine::AppPackageQueryServices>();
    h->RemoteServices = std::make_shared<HostRemoteServices>(std::move(main), std::move(fallback));
    return h;
}

}  // namespace startup
