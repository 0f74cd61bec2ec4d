#pragma once
// Asset's packages served by the client's resource package system: installs a provider that
// answers each package name with the system's package of that name (none while the system has
// none). Start-up calls Install once the packages exist.
namespace fishing {

class PackageSystemAssets {
public:
    static void Install();
};

}  // namespace fishing
