#pragma once
// Builds package versions from a content folder, as a content server serves them.
//
// A package folder holds package.json and the package's files under it; an asset's location is
// its path relative to the package folder ("Assets/GameRes/UI/Login.prefab"):
//
//   {
//     "version": "1.0.0",
//     "load": "offset",              // how bundles are stored: "plain", "offset" (a 32-byte
//                                    // prefix before the bundle) or "stream" (XOR with streamKey)
//     "streamKey": 90,               // "stream" only: the key byte, 1 to 255
//     "groups": [                    // a file goes into the first group whose folder holds it
//       {"name": "ui", "folder": "Assets/GameRes/UI", "tags": ["base"], "assetTags": ["ui"]},
//       {"name": "video", "folder": "Assets/GameRes/Video", "tags": ["base"], "raw": true}
//     ]
//   }
//
// Each group becomes one bundle file "<package>_<group>_<digest>.bundle" (its assets packed by
// file type, see AssetLoaders.h), or, for a "raw" group, one file per asset,
// "<package>_<group>_<digest>_<file name>". Bundles carry the group's tags; assets carry the
// group's tags and its assetTags. Files in no group are left out with a warning. The output
// folder receives every package's version file, manifest, manifest hash and files
// (PackageManifest.h); files of earlier versions there are left alone.
#include <optional>
#include <string>
#include <vector>

#include "platform/packages/PackageManifest.h"

namespace engine {

class PackageBuilder {
public:
    // The manifest of the package built from packageDir into outDir, or none with *error.
    static std::optional<PackageManifest> BuildPackage(const std::string& packageDir, const std::string& outDir,
                                                       std::string* error, std::vector<std::string>* warnings = nullptr);
    // Every package of a content folder: srcDir itself when it holds package.json, else each
    // subfolder that does (in name order). False with *error at the first failure.
    static bool BuildAll(const std::string& srcDir, const std::string& outDir, std::vector<PackageManifest>* built,
                         std::string* error, std::vector<std::string>* warnings = nullptr);
};

}  // namespace engine
