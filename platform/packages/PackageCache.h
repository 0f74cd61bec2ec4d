#pragma once
// The files of one package kept under the persistent data path:
//   <persistent>/packages/<package>/PackageManifest_<package>.version   the saved version
//   <persistent>/packages/<package>/manifests/                          manifests and their hashes
//   <persistent>/packages/<package>/files/<file name>                   verified downloads
//   <persistent>/packages/<package>/temp/<file name>.temp               partial downloads
// A file counts as cached only once its size and SHA-256 matched the manifest's; the answer is
// remembered for the session, so each file is hashed once. A file that does not match is deleted.
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/packages/PackageManifest.h"

namespace engine {

class PackageCache {
public:
    explicit PackageCache(std::string packageName);

    const std::string& root() const { return root_; }
    std::string FilePath(const std::string& fileName) const;
    std::string TempPath(const std::string& fileName) const;
    std::string ManifestPath(const std::string& fileName) const;
    std::string VersionPath() const;
    std::string FilesDir() const { return root_ + "/files"; }
    std::string TempDir() const { return root_ + "/temp"; }

    // Whether the verified file is in the cache; a mismatching file is deleted.
    bool Verify(const PackageBundle& bundle);
    // Moves a finished download into the cache when it matches the manifest; otherwise deletes
    // it. *error says why it did not match.
    bool Store(const std::string& downloadedPath, const PackageBundle& bundle, std::string* error);
    void Forget(const std::string& fileName);

    std::string ReadSavedVersion() const;
    bool SaveVersion(const std::string& version) const;

private:
    std::string root_;
    std::unordered_map<std::string, std::string> verified_;  // file name -> digest it matched
};

// Small file helpers shared by the package code.
namespace package_files {
bool ReadWhole(const std::string& path, std::string& out, size_t maxBytes);
// Written beside and renamed, so a reader never sees half a file.
bool WriteWhole(const std::string& path, const std::string& content);
std::string Trim(std::string s);
}  // namespace package_files

}  // namespace engine
