#include "platform/assets/AssetBundle.h"

namespace engine {

namespace detail {
struct BundleCreateState : AsyncOperation::State {
    Ref<AssetBundle> bundle;
    std::string error;
};
struct BundleAssetState : AsyncOperation::State {
    Ref<Object> asset;
    std::string error;
};
}  // namespace detail

struct AssetBundle::Impl {
    bundle_format::Toc toc;
};

AssetBundleCreateRequest::AssetBundleCreateRequest(std::shared_ptr<detail::BundleCreateState> s)
    : AsyncOperation(std::move(s)) {}
detail::BundleCreateState* AssetBundleCreateRequest::st() const {
    return static_cast<detail::BundleCreateState*>(state().get());
}
AssetBundle* AssetBundleCreateRequest::assetBundle() const { return st() ? st()->bundle.get() : nullptr; }
const std::string& AssetBundleCreateRequest::error() const {
    static const std::string none;
    return st() ? st()->error : none;
}

AssetBundleRequest::AssetBundleRequest(std::shared_ptr<detail::BundleAssetState> s) : AsyncOperation(std::move(s)) {}
detail::BundleAssetState* AssetBundleRequest::st() const { return static_cast<detail::BundleAssetState*>(state().get()); }
Object* AssetBundleRequest::asset() const { return st() ? st()->asset.get() : nullptr; }
const std::string& AssetBundleRequest::error() const {
    static const std::string none;
    return st() ? st()->error : none;
}

AssetBundle::AssetBundle(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
AssetBundle::~AssetBundle() = default;

AssetBundle* AssetBundle::LoadFromFile(const std::string&, uint64_t, std::string*) { return nullptr; }
AssetBundle* AssetBundle::LoadFromMemory(std::vector<uint8_t>, std::string*) { return nullptr; }
AssetBundle* AssetBundle::LoadFromStream(std::unique_ptr<ReadStream>, std::string*) { return nullptr; }
AssetBundleCreateRequest AssetBundle::LoadFromFileAsync(const std::string&, uint64_t) { return {}; }
AssetBundleCreateRequest AssetBundle::LoadFromMemoryAsync(std::vector<uint8_t>) { return {}; }
AssetBundleCreateRequest AssetBundle::LoadFromStreamAsync(std::unique_ptr<ReadStream>) { return {}; }
std::vector<AssetBundle*> AssetBundle::GetAllLoadedAssetBundles() { return {}; }
AssetBundle* AssetBundle::FindLoaded(std::string_view) { return nullptr; }
void AssetBundle::UnloadAllAssetBundles(bool) {}
void AssetBundle::DestroyDetachedAssets() {}
size_t AssetBundle::DetachedAssetCount() { return 0; }
const std::vector<std::string>& AssetBundle::GetAllDependencies() const { return impl_->toc.dependencies; }
std::vector<std::string> AssetBundle::GetAllAssetNames() const { return {}; }
bool AssetBundle::Contains(std::string_view) const { return false; }
bool AssetBundle::GetAssetType(std::string_view, AssetType*) const { return false; }
Object* AssetBundle::LoadAsset(std::string_view, std::string*) { return nullptr; }
Object* AssetBundle::LoadAssetAs(std::string_view, const char*, std::string*) { return nullptr; }
AssetBundleRequest AssetBundle::LoadAssetAsync(std::string_view) { return {}; }
AssetBundleRequest AssetBundle::LoadAssetAsyncAs(std::string_view, const char*) { return {}; }
void AssetBundle::Unload(bool) {}

}  // namespace engine
