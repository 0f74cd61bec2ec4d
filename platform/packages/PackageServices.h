#pragma once
// What the host gives a package when it initialises it: the play mode's parameters and the
// services the package asks for file addresses, for opening stored bundle files and for the files
// shipped inside the app package.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/assets/ReadStream.h"

namespace engine {

enum class EPlayMode { EditorSimulateMode = 0, OfflinePlayMode = 1, HostPlayMode = 2 };

// Where a file of the package is fetched from. Both answers are complete URLs.
class IRemoteServices {
public:
    virtual ~IRemoteServices() = default;
    virtual std::string GetRemoteMainURL(const std::string& fileName) = 0;
    virtual std::string GetRemoteFallbackURL(const std::string& fileName) = 0;
};

// The bundle file being opened.
struct DecryptFileInfo {
    std::string BundleName;
    // A plain path, or a "jar:file://" URL for a file inside the app package.
    std::string FileLoadPath;
};

// How stored bundle files are opened (the manifest's "load" kind says which one a file needs).
class IDecryptionServices {
public:
    virtual ~IDecryptionServices() = default;
    // "offset" files: the length of the prefix before the bundle.
    virtual uint64_t LoadFromFileOffset(const DecryptFileInfo& fileInfo) = 0;
    // Kept for hosts that decrypt into memory; nothing in the package system calls it.
    virtual std::vector<uint8_t> LoadFromMemory(const DecryptFileInfo& fileInfo) = 0;
    // "stream" files: a stream that yields the bundle's plain bytes.
    virtual std::unique_ptr<ReadStream> LoadFromStream(const DecryptFileInfo& fileInfo) = 0;
    // Bytes read per step from that stream.
    virtual uint32_t GetManagedReadBufferSize() = 0;
};

// Whether a file ships inside the app package (under "assets/yoo/<package>/").
class IBuildinQueryServices {
public:
    virtual ~IBuildinQueryServices() = default;
    virtual bool QueryStreamingAssets(const std::string& packageName, const std::string& fileName) = 0;
};

struct InitializeParameters {
    virtual ~InitializeParameters() = default;
    virtual EPlayMode Mode() const = 0;
    std::shared_ptr<IDecryptionServices> DecryptionServices;
    // The largest file a manifest may list (the host's setting; 2 GiB unless it sets one): a
    // manifest naming a larger one is refused when it is read.
    uint64_t MaxFileBytes = uint64_t{2} << 30;
};

// Assets from a built package version on disk: the manifest file, with its files beside it.
struct EditorSimulateModeParameters : InitializeParameters {
    EPlayMode Mode() const override { return EPlayMode::EditorSimulateMode; }
    std::string SimulateManifestFilePath;
};

// Assets from the app package only (entries "assets/yoo/<package>/<file>").
struct OfflinePlayModeParameters : InitializeParameters {
    EPlayMode Mode() const override { return EPlayMode::OfflinePlayMode; }
    // Empty: the application's data folder (a folder or a zip).
    std::string AppPackagePath;
};

// Assets from content servers, cached under the persistent data path; files the query services
// name are read from the app package instead.
struct HostPlayModeParameters : InitializeParameters {
    EPlayMode Mode() const override { return EPlayMode::HostPlayMode; }
    std::shared_ptr<IRemoteServices> RemoteServices;
    std::shared_ptr<IBuildinQueryServices> BuildinQueryServices;
    std::string AppPackagePath;
};

// The address rule most hosts want: base + "/" + file name, on two servers.
class DefaultRemoteServices : public IRemoteServices {
public:
    DefaultRemoteServices(std::string mainURL, std::string fallbackURL)
        : main_(std::move(mainURL)), fallback_(std::move(fallbackURL)) {}
    std::string GetRemoteMainURL(const std::string& fileName) override { return main_ + "/" + fileName; }
    std::string GetRemoteFallbackURL(const std::string& fileName) override { return fallback_ + "/" + fileName; }

private:
    std::string main_, fallback_;
};

class AppPackage;

// The stock query service: a file ships when the app package holds it. The package is opened
// once, on the first question.
class AppPackageQueryServices : public IBuildinQueryServices {
public:
    explicit AppPackageQueryServices(std::string appPackagePath = "");
    ~AppPackageQueryServices() override;
    bool QueryStreamingAssets(const std::string& packageName, const std::string& fileName) override;

private:
    std::string path_;
    std::unique_ptr<AppPackage> app_;
};

}  // namespace engine
