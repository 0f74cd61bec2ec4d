#pragma once
// A loaded asset bundle (file format in BundleFormat.h). Loading a bundle reads its header and
// table of contents only; an asset's payload is read and decoded the first time it is loaded,
// and the same object is answered afterwards. The bundle owns the objects loaded from it.
//
//   AssetBundle* b = AssetBundle::LoadFromFile(path, bundle_format::kPackagePrefixSize, &error);
//   Ref<TextAsset> t = b->LoadAsset<TextAsset>("Assets/GameRes/GameData/GameData.json");
//   co_await b->LoadAssetAsync("Assets/UI/Panel.prefab");   // from a routine
//   b->Unload(true);                                      // t tests null from here on
//
// Asset names: the exact name an asset was packed under; when no asset has that exact name, a
// short name (the last path segment, with or without its extension) that exactly one asset of
// the bundle has. A typed load answers null when the asset is of another type, except that a
// texture loads as a Sprite too (the whole texture, pivot at the centre).
//
// Only one bundle of a name is loaded at a time: loading a second one of the same name fails
// until the first is unloaded. Everything here runs on the main thread. Async loads do their
// work on the main thread at the start of the next frame and complete there; a routine that
// awaits the request resumes the frame after. Engine::Reset unloads every bundle.
//
// Unload(true) destroys the loaded objects (their Refs test null). Unload(false) leaves them
// alive, detached from the bundle, until DestroyDetachedAssets() or Engine::Reset.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/assets/BundleFormat.h"
#include "platform/assets/ReadStream.h"
#include "platform/core/AsyncOperation.h"
#include "platform/core/Object.h"

namespace engine {

class AssetBundle;

namespace detail {
struct BundleCreateState;
struct BundleAssetState;
}  // namespace detail

// A bundle load in progress; co_await it, then read assetBundle() (null on failure, with error()).
class AssetBundleCreateRequest : public AsyncOperation {
public:
    AssetBundleCreateRequest() = default;
    explicit AssetBundleCreateRequest(std::shared_ptr<detail::BundleCreateState> s);
    AssetBundle* assetBundle() const;
    const std::string& error() const;

private:
    detail::BundleCreateState* st() const;
};

// An asset load in progress; co_await it, then read asset() (null on failure, with error()).
class AssetBundleRequest : public AsyncOperation {
public:
    AssetBundleRequest() = default;
    explicit AssetBundleRequest(std::shared_ptr<detail::BundleAssetState> s);
    Object* asset() const;
    template <class T>
    T* asset() const {
        return dynamic_cast<T*>(asset());
    }
    const std::string& error() const;

private:
    detail::BundleAssetState* st() const;
};

class AssetBundle final : public Object {
public:
    static constexpr const char* kTypeName = "AssetBundle";
    const char* GetTypeName() const override { return kTypeName; }

    // The bundle starting at byte `offset` of the file. Null on failure: *error says why (when
    // error is null the reason is logged as an error instead).
    static AssetBundle* LoadFromFile(const std::string& path, uint64_t offset = 0, std::string* error = nullptr);
    static AssetBundle* LoadFromMemory(std::vector<uint8_t> bytes, std::string* error = nullptr);
    // The bundle at the stream's position 0 (a wrapping stream starts where the bundle does);
    // the bundle keeps the stream for its later payload reads.
    static AssetBundle* LoadFromStream(std::unique_ptr<ReadStream> stream, std::string* error = nullptr);

    static AssetBundleCreateRequest LoadFromFileAsync(const std::string& path, uint64_t offset = 0);
    static AssetBundleCreateRequest LoadFromMemoryAsync(std::vector<uint8_t> bytes);
    static AssetBundleCreateRequest LoadFromStreamAsync(std::unique_ptr<ReadStream> stream);

    // Loaded bundles, in load order.
    static std::vector<AssetBundle*> GetAllLoadedAssetBundles();
    static AssetBundle* FindLoaded(std::string_view bundleName);
    static void UnloadAllAssetBundles(bool unloadAllLoadedObjects);
    // Destroys the objects left alive by Unload(false).
    static void DestroyDetachedAssets();
    static size_t DetachedAssetCount();

    ~AssetBundle() override;

    // Names of the other bundles this one needs loaded, as packed.
    const std::vector<std::string>& GetAllDependencies() const;
    // Every asset name, in packed order.
    std::vector<std::string> GetAllAssetNames() const;
    bool Contains(std::string_view assetName) const;
    // The packed type of an asset; false when there is none of that name.
    bool GetAssetType(std::string_view assetName, AssetType* type) const;

    // The asset, decoded on first use; null (with *error) when missing, of another type or
    // undecodable. A failed decode is tried again by the next load.
    Object* LoadAsset(std::string_view assetName, std::string* error = nullptr);
    template <class T>
    T* LoadAsset(std::string_view assetName, std::string* error = nullptr) {
        return dynamic_cast<T*>(LoadAssetAs(assetName, T::kTypeName, error));
    }
    AssetBundleRequest LoadAssetAsync(std::string_view assetName);
    template <class T>
    AssetBundleRequest LoadAssetAsync(std::string_view assetName) {
        return LoadAssetAsyncAs(assetName, T::kTypeName);
    }

    // Resolves template references within this bundle (see Prefab.h), for as long as the bundle
    // is loaded; prefabs loaded from the bundle have it already.
    std::function<Object*(std::string_view reference, const char* typeName)> MakeResolver();

    // Unloads the bundle and destroys it (Refs to it test null); see the header comment for
    // what happens to the loaded objects. Pending async asset loads fail.
    void Unload(bool unloadAllLoadedObjects);

    struct Impl;

private:
    explicit AssetBundle(std::unique_ptr<Impl> impl);
    static AssetBundle* Open(std::unique_ptr<ReadStream> stream, uint64_t base, const std::string& source,
                             std::string* error);
    Object* Resolve(std::string_view reference, const char* typeName);
    Object* LoadAssetAs(std::string_view assetName, const char* typeName, std::string* error);
    AssetBundleRequest LoadAssetAsyncAs(std::string_view assetName, const char* typeName);

    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
