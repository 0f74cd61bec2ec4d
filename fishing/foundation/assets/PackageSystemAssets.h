#pragma once
// Asset's packages served by the client's resource package system: installs a provider that
// answers each package name with the system's package of that name (none while the system has
// none). Start-up calls Install once the packages exist.
//
// The system has no downloader for asset locations yet: a download by location fails (with a
// warning) instead of reporting success for files it did not fetch.
namespace fishing {

class PackageSystemAssets {
public:
    static void Install();
};

}  // namespace fishing
