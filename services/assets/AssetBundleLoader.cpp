#include "services/assets/AssetBundleLoader.h"

#include "services/assets/AssetBundleInfo.h"
#include "services/assets/AssetBundleManager.h"

namespace services {

AssetBundleLoader::AssetBundleLoader() : id(idCounter++) {}

AssetBundleLoader::~AssetBundleLoader() = default;

int AssetBundleLoader::CompareTo(const AssetBundleLoader& other) const {
    if (_prority == other._prority) return id < other.id ? -1 : (id > other.id ? 1 : 0);
    return _prority > other._prority ? -1 : 1;
}

void AssetBundleLoader::Start() { id = idCounter++; }

void AssetBundleLoader::SetPrority(int value) {
    if (value == _prority) return;
    _prority = value;
    RefreshPrority();
}

void AssetBundleLoader::RefreshPrority() {
    // Over the graph with a stack of our own: a manifest can chain bundles deeper than the
    // call stack goes. A loader is only ever raised, so each is pushed at most once per value.
    std::vector<AssetBundleLoader*> pending{this};
    while (!pending.empty()) {
        AssetBundleLoader* l = pending.back();
        pending.pop_back();
        if (!l->depLoaders) continue;
        for (const auto& d : *l->depLoaders) {
            if (d && d->_prority < l->_prority) {
                d->_prority = l->_prority;
                pending.push_back(d.get());
            }
        }
    }
}

void AssetBundleLoader::FireEvent() {
    if (onComplete.empty()) return;
    auto handlers = std::move(onComplete);
    onComplete.clear();
    std::shared_ptr<AssetBundleInfo> info = bundleInfo;
    if (info) info->SetResName(resName);
    for (auto& h : handlers)
        if (h) h(info.get());
}

void AssetBundleLoader::Complete() {
    auto keep = shared_from_this();
    if (bundleInfo && bundleInfo->ResName().ends_with(AssetBundleDataReader::AtlasFileExtension)) bundleInfo->mainObject();
    FireEvent();
    if (bundleManager) bundleManager->LoadComplete(*this);
}

void AssetBundleLoader::Error() {
    auto keep = shared_from_this();
    FireEvent();
    if (bundleManager) bundleManager->LoadError(*this);
}

}  // namespace services
