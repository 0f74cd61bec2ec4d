#pragma once
// What the hall packages give the package system in offline and host mode: where a file is
// fetched from, and how a stored bundle file is opened (32 bytes precede every bundle).
#include <string>

#include "platform/packages/PackageServices.h"

namespace startup {

class HostRemoteServices : public engine::IRemoteServices {
public:
    HostRemoteServices(std::string mainURL, std::string fallbackURL)
        : _mainURL(std::move(mainURL)), _fallbackURL(std::move(fallbackURL)) {}
    std::string GetRemoteMainURL(const std::string& fileName) override { return _mainURL + "/" + fileName; }
    std::string GetRemoteFallbackURL(const std::string& fileName) override { return _fallbackURL + "/" + fileName; }

    // base + version folder + "/android": the content servers keep one platform folder for every
    // platform, so the hall and the fishing side read the same manifests.
    static std::string HostFolder(const std::string& base, const std::string& version) {
        return base + version + "/android";
    }

private:
    std::string _mainURL, _fallbackURL;
};

class GameDecryptionServices : public engine::IDecryptionServices {
public:
    static constexpr uint64_t kHeaderBytes = 32;
    uint64_t LoadFromFileOffset(const engine::DecryptFileInfo&) override { return kHeaderBytes; }
    // Not offered: the hall's bundles are offset files only. Throws std::logic_error.
    std::vector<uint8_t> LoadFromMemory(const engine::DecryptFileInfo& fileInfo) override;
    std::unique_ptr<engine::ReadStream> LoadFromStream(const engine::DecryptFileInfo& fileInfo) override;
    uint32_t GetManagedReadBufferSize() override { return 1024; }
};

}  // namespace startup
