#pragma once
// What the hall packages give the package system in offline and host mode: where a file is
// fetched from, and how a stored bundle file is opened (32 bytes precede every bundle).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "platform/packages/PackageServices.h"

namespace startup {

class HostRemoteServices : public engine::IRemoteServices {
public:
    HostRemoteServices(std::string mainURL, std::string fallbackURL)
        : _mainURL(std::move(mainURL)), _fallbackURL(std::move(fallbackURL)) {}
    std::string GetRemoteMainURL(const std::string& fileName) override { return _mainURL + "/" + fileName; }
    std::string GetRemoteFallbackURL(const std::string& fileName) override { return _fallbackURL + "/" + fileName; }

    // base + version folder + "/android": the hall package keeps one platform folder for every
    // platform.
    static std::string HostFolder(const std::string& base, const std::string& version) {
        return base + version + "/android";
    }
    // The fishing package's address, the one rule of the hall's fishing plug-in and the fishing
    // boot: base + version folder + "/" + the running platform's folder, so both read the same
    // manifests.
    static std::string FishHostFolder(const std::string& base, const std::string& version) {
        return base + version + "/" + PlatformFolder();
    }
    // "ios" on iOS; "android" elsewhere (the desktop build reads the android content).
    static std::string PlatformFolder();

private:
    std::string _mainURL, _fallbackURL;
};

class GameDecryptionServices : public engine::IDecryptionServices {
public:
    static constexpr uint64_t kHeaderBytes = 32;
    // The hall reads 1024 bytes a step, the fishing side 2048.
    static constexpr uint32_t kHallReadBufferSize = 1024;
    explicit GameDecryptionServices(uint32_t readBufferSize = kHallReadBufferSize) : readBufferSize_(readBufferSize) {}
    uint64_t LoadFromFileOffset(const engine::DecryptFileInfo&) override { return kHeaderBytes; }
    // Not offered: the package system never loads from memory. Throws std::logic_error.
    std::vector<uint8_t> LoadFromMemory(const engine::DecryptFileInfo& fileInfo) override;
    // A BundleStream over the file; none when it cannot be opened.
    std::unique_ptr<engine::ReadStream> LoadFromStream(const engine::DecryptFileInfo& fileInfo) override;
    uint32_t GetManagedReadBufferSize() override { return readBufferSize_; }

private:
    uint32_t readBufferSize_;
};

// The hall's and the fishing side's package initialisation in a play mode: the simulated
// manifest; or stored bundles read through GameDecryptionServices (readBufferSize bytes a step)
// with, in host mode, the app's own copies and the two content addresses, which addresses() gives
// only then.
std::shared_ptr<engine::InitializeParameters> PackageParameters(
    engine::EPlayMode mode, const std::string& simulateManifestPath, uint32_t readBufferSize,
    const std::function<std::pair<std::string, std::string>()>& addresses);

}  // namespace startup
