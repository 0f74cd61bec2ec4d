#pragma once
// The manifest of one package version: which files make up the version and which assets they hold.
//
// Files of a package version on a content server (all at the top of the server's folder):
//   PackageManifest_<package>.version          the version text (UTF-8, trailing blanks ignored)
//   PackageManifest_<package>_<version>.hash   64 hex digits: the SHA-256 of the manifest file
//   PackageManifest_<package>_<version>.json   the manifest below
//   <bundle file name>                         every file the manifest lists
//
// Manifest (JSON, at most kMaxManifestBytes):
//   {
//     "format": 1,
//     "package": "MjPackage",
//     "version": "1.0.0",
//     "bundles": [ { "name": "base_3fa1c2d4e5b6a7f8.bundle", "size": 1234,
//                    "sha256": "<64 lower-case hex digits>", "tags": ["base"],
//                    "raw": false, "load": "offset", "depends": [] } ],
//     "assets":  [ { "location": "Assets/GameRes/UI/Login.prefab", "bundle": 0,
//                    "tags": ["base", "atlas"] } ]
//   }
// "bundle" is the index of the asset's file in "bundles", "depends" the indices of the bundles a
// bundle needs loaded with it. A "raw" file is kept as it is (a raw
// file handle reads it); the others are asset bundles. "load" says how a bundle file is stored:
// "plain" (a bundle as written), "offset" (a prefix precedes the bundle; the decryption services
// say how long) or "stream" (scrambled; the decryption services give the reading stream).
//
// "size" is the file's length in bytes, from 0 to a bound the reader is given (by default
// kDefaultMaxFileBytes); a manifest with a size beyond it is refused whole, so no download or
// progress figure ever works with a size it cannot hold.
//
// A file name is a key, never a path: names with separators, "..", a leading dot or control
// characters are refused, as are version texts that could not be part of a file name.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

struct PackageBundle {
    std::string name;
    uint64_t size = 0;
    std::string sha256;
    std::vector<std::string> tags;
    bool raw = false;
    enum class Load { Plain, Offset, Stream } load = Load::Plain;
    std::vector<size_t> depends;

    bool HasAnyTag(const std::vector<std::string>& wanted) const;
};

struct PackageAsset {
    std::string location;
    size_t bundle = 0;
    std::vector<std::string> tags;
};

class PackageManifest {
public:
    static constexpr int kFormat = 1;
    static constexpr size_t kMaxManifestBytes = 64u << 20;
    static constexpr size_t kMaxVersionBytes = 256;
    static constexpr uint64_t kDefaultMaxFileBytes = uint64_t{2} << 30;
    // No bound may go beyond this: sizes, their sum over a version and size + 1 stay in range.
    static constexpr uint64_t kMaxFileBytesLimit = uint64_t{1} << 40;

    std::string packageName;
    std::string packageVersion;
    std::vector<PackageBundle> bundles;
    std::vector<PackageAsset> assets;

    // Parses and checks a manifest text; none with the reason in *error when it is not one. A
    // file size over maxFileBytes (capped at kMaxFileBytesLimit) makes it none.
    static std::optional<PackageManifest> Parse(std::string_view text, std::string* error,
                                                uint64_t maxFileBytes = kDefaultMaxFileBytes);
    std::string Write() const;

    // Lookups (built by Parse, or by Index after filling the fields by hand). A location is the
    // asset's full path; the same path without its extension also finds it when that is unique.
    void Index();
    const PackageAsset* FindAsset(std::string_view location) const;
    const PackageBundle* FindBundle(std::string_view fileName) const;
    const PackageBundle& BundleOf(const PackageAsset& asset) const { return bundles[asset.bundle]; }

    static std::string VersionFileName(std::string_view package);
    static std::string ManifestFileName(std::string_view package, std::string_view version);
    static std::string HashFileName(std::string_view package, std::string_view version);

    // A name that may stand as one file inside a package folder.
    static bool IsSafeFileName(std::string_view name);
    // A version text that may be part of a file name.
    static bool IsSafeVersion(std::string_view version);

private:
    std::unordered_map<std::string, size_t> byLocation_;
    std::unordered_map<std::string, size_t> byShortLocation_;  // SIZE_MAX when ambiguous
    std::unordered_map<std::string, size_t> byFile_;
};

}  // namespace engine
