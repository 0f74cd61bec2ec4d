/*
 * Opens asset bundles, keeps them in a process-wide registry under their bundle names, and decodes
 * their assets on demand. Opening reads the table of contents and indexes the names; a later load
 * finds the entry, reads and checks its payload, decodes it and caches the object under the
 * entry's index. Decoders and prefabs reach other assets through Resolve, which leads back into
 * the same load path, so loads can nest. The async variants queue the synchronous calls on the
 * main thread and put the outcome into a shared state. Unloading takes a bundle out of the
 * registry first, then destroys its objects or hands them to the registry's detached list.
 */
#include "platform/assets/AssetBundle.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "platform/assets/AssetLoaders.h"
#include "platform/assets/Font.h"
#include "platform/assets/Prefab.h"
#include "platform/assets/Sprite.h"
#include "platform/assets/SpriteAtlas.h"
#include "platform/assets/TextAsset.h"
#include "platform/core/Debug.h"
#include "platform/core/Engine.h"

namespace engine {

namespace detail {
// Holds a Ref and not the bundle itself, which the registry owns, so a finished request answers
// null once the bundle has been unloaded.
struct BundleCreateState : AsyncOperation::State {
    Ref<AssetBundle> bundle;
    std::string error;
};
struct BundleAssetState : AsyncOperation::State {
    Ref<Object> asset;
    std::string error;
};
}  // namespace detail

using namespace bundle_format;

// One index ties everything together: position i in toc.entries is also position i in loaded,
// textureSprites and decoding. These vectors get their size in Index and must keep it, since a
// nested load works on them while an outer one is still running.
struct AssetBundle::Impl {
    Toc toc;
    std::unique_ptr<ReadStream> stream;
    uint64_t base = 0;
    uint64_t sequence = 0;  // load order
    // The keys are views into the names held by toc.entries, so the entries must not be changed or
    // moved after Index has run.
    std::unordered_map<std::string_view, size_t> exact;
    // Short names; npos marks a short name that several assets share.
    std::unordered_map<std::string, size_t> shortNames;
    std::vector<std::unique_ptr<Object>> loaded;         // per entry
    // Kept apart from loaded so that one texture entry can be answered both as a texture and as a
    // sprite. Declared after loaded, so it is destroyed first and the sprites go before their
    // textures.
    std::vector<std::unique_ptr<Sprite>> textureSprites;  // per texture entry loaded as a sprite
    std::vector<uint8_t> decoding;                       // per entry: decode under way

    static constexpr size_t kAmbiguous = size_t(-1);

    // An asset "Assets/UI/Panel.prefab" is found by that full name, by "Panel.prefab" and by
    // "Panel". If the bundle also has "Assets/Icons/Panel.png", "Panel" becomes ambiguous while
    // both names with an extension still work.
    void Index() {
        exact.reserve(toc.entries.size());
        shortNames.reserve(toc.entries.size() * 2);
        for (size_t i = 0; i < toc.entries.size(); ++i) {
            const std::string& n = toc.entries[i].name;
            // emplace keeps the first entry when two have the same full name.
            exact.emplace(n, i);
            size_t slash = n.find_last_of('/');
            std::string file = slash == std::string::npos ? n : n.substr(slash + 1);
            AddShort(file, i);
            size_t dot = file.rfind('.');
            // A leading dot is not taken as the start of an extension: ".config" gets no empty
            // short name.
            if (dot != std::string::npos && dot > 0) AddShort(file.substr(0, dot), i);
        }
        loaded.resize(toc.entries.size());
        textureSprites.resize(toc.entries.size());
        decoding.assign(toc.entries.size(), 0);
    }
    void AddShort(const std::string& s, size_t i) {
        auto [it, added] = shortNames.emplace(s, i);
        // Once marked, a name stays ambiguous, because the marker differs from any real index that
        // is added later.
        if (!added && it->second != i) it->second = kAmbiguous;
    }
    // Full names win over short ones. A missing name and a shared short name give the same answer,
    // kAmbiguous, so callers cannot tell them apart.
    size_t Find(std::string_view name) const {
        if (auto it = exact.find(name); it != exact.end()) return it->second;
        if (auto it = shortNames.find(std::string(name)); it != shortNames.end()) return it->second;
        return kAmbiguous;
    }

    // Into a byte vector or, for assets kept as text, straight into their string: the payload is
    // read once and never copied.
    template <class Buffer>
    bool ReadPayload(const Entry& e, Buffer* out, std::string* error) {
        // Entry offsets count from the start of the payload area, and that area from the start of
        // the bundle: base 100, payloadStart 400 and offset 50 seek to byte 550.
        if (!stream->Seek(base + toc.payloadStart + e.offset)) {
            *error = "cannot seek to the payload of '" + e.name + "'";
            return false;
        }
        // Grown a chunk at a time, so a size that the file cannot back costs no large buffer.
        constexpr size_t kChunk = size_t(1) << 20;
        out->clear();
        bool truncated = false;
        while (out->size() < e.size) {
            const size_t at = out->size();
            const size_t want = size_t(std::min<uint64_t>(kChunk, e.size - at));
            out->resize(at + want);
            const size_t got = stream->Read(out->data() + at, want);
            // A short read is no error: the buffer shrinks to what arrived and the loop asks for
            // the rest. Only a read of zero bytes before e.size is reached counts as truncation.
            // An empty asset skips the loop and goes straight to the checksum.
            out->resize(at + got);
            if (got == 0) {
                truncated = true;
                break;
            }
        }
        if (truncated) {
            *error = "payload of '" + e.name + "' is truncated";
            return false;
        }
        if (Crc32(out->data(), out->size()) != e.crc) {
            *error = "payload of '" + e.name + "' is corrupt (CRC mismatch)";
            return false;
        }
        return true;
    }
};

namespace {

// Owns each loaded bundle and the objects that outlived theirs. The sequence number only counts
// up, so load order stays clear after bundles have been unloaded.
struct Registry {
    std::unordered_map<std::string, std::unique_ptr<AssetBundle>> loaded;
    std::vector<std::unique_ptr<Object>> detached;
    uint64_t nextSequence = 1;
};

Registry& TheRegistry() {
    // The initializer runs once, on first use, so the reset hook is added once. The registry
    // itself is never deleted, which keeps it out of the destruction of statics at exit.
    static Registry* r = [] {
        auto* reg = new Registry;  // lives for the process; reset by the engine
        Engine::AddResetHook([] {
            AssetBundle::UnloadAllAssetBundles(true);
            AssetBundle::DestroyDetachedAssets();
        });
        return reg;
    }();
    return *r;
}

// The reason goes either to the caller or to the log, not to both.
AssetBundle* Failed(const std::string& reason, std::string* error) {
    if (error)
        *error = reason;
    else
        Debug::LogError(reason);
    return nullptr;
}

// error() returns a reference, so a request without a state needs a string that outlives the call.
const std::string kNoError;

}  // namespace

// ---- requests ----

AssetBundleCreateRequest::AssetBundleCreateRequest(std::shared_ptr<detail::BundleCreateState> s)
    : AsyncOperation(std::move(s)) {}
detail::BundleCreateState* AssetBundleCreateRequest::st() const {
    // The cast needs no check: the constructor that takes a state accepts only this type. A null
    // state passes through as null, and the accessors test for it.
    return static_cast<detail::BundleCreateState*>(state().get());
}
AssetBundle* AssetBundleCreateRequest::assetBundle() const { return st() ? st()->bundle.get() : nullptr; }
const std::string& AssetBundleCreateRequest::error() const { return st() ? st()->error : kNoError; }

AssetBundleRequest::AssetBundleRequest(std::shared_ptr<detail::BundleAssetState> s) : AsyncOperation(std::move(s)) {}
detail::BundleAssetState* AssetBundleRequest::st() const { return static_cast<detail::BundleAssetState*>(state().get()); }
Object* AssetBundleRequest::asset() const { return st() ? st()->asset.get() : nullptr; }
const std::string& AssetBundleRequest::error() const { return st() ? st()->error : kNoError; }

// ---- loading bundles ----

AssetBundle::AssetBundle(std::unique_ptr<Impl> impl) : Object(impl->toc.bundleName), impl_(std::move(impl)) {}

AssetBundle::~AssetBundle() = default;

// Shared end of the three ways to load. The table of contents has to be read first because the
// name for the duplicate check comes from it; nothing is registered until both checks have passed,
// so a failed load leaves the registry unchanged and uses up no sequence number.
AssetBundle* AssetBundle::Open(std::unique_ptr<ReadStream> stream, uint64_t base, const std::string& source,
                               std::string* error) {
    auto impl = std::make_unique<Impl>();
    std::string why;
    if (!ReadToc(*stream, base, &impl->toc, &why)) return Failed(source + ": " + why, error);
    auto& reg = TheRegistry();
    if (reg.loaded.count(impl->toc.bundleName))
        return Failed(source + ": a bundle named '" + impl->toc.bundleName + "' is already loaded", error);
    impl->stream = std::move(stream);
    impl->base = base;
    impl->sequence = reg.nextSequence++;
    impl->Index();
    // Copied now, because impl is moved into the bundle on the next line and the registry still
    // needs the name as its key.
    std::string name = impl->toc.bundleName;
    // Plain new, since make_unique cannot reach the private constructor. The registry becomes the
    // owner and callers get a bare pointer that is valid until Unload.
    auto bundle = std::unique_ptr<AssetBundle>(new AssetBundle(std::move(impl)));
    AssetBundle* raw = bundle.get();
    reg.loaded.emplace(std::move(name), std::move(bundle));
    return raw;
}

AssetBundle* AssetBundle::LoadFromFile(const std::string& path, uint64_t offset, std::string* error) {
    auto file = std::make_unique<FileReadStream>(path);
    if (!file->isOpen()) return Failed("bundle: " + file->error(), error);
    return Open(std::move(file), offset, path, error);
}

AssetBundle* AssetBundle::LoadFromMemory(std::vector<uint8_t> bytes, std::string* error) {
    return Open(std::make_unique<MemoryReadStream>(std::move(bytes)), 0, "bundle in memory", error);
}

AssetBundle* AssetBundle::LoadFromStream(std::unique_ptr<ReadStream> stream, std::string* error) {
    if (!stream) return Failed("bundle: no stream", error);
    return Open(std::move(stream), 0, "bundle stream", error);
}

namespace {

// The lambda shares the state with the request, so the result has a place to go even if the caller
// drops the request. Failures land in state->error and are not logged, as load always gets an
// error pointer. done is set last, when the result is in place.
template <class Load>
AssetBundleCreateRequest LoadLater(Load load) {
    auto state = std::make_shared<detail::BundleCreateState>();
    Engine::RunOnMainThread([state, load = std::move(load)]() mutable {
        state->bundle = load(&state->error);
        state->progress = 1;
        state->done = true;
    });
    return AssetBundleCreateRequest(state);
}

}  // namespace

AssetBundleCreateRequest AssetBundle::LoadFromFileAsync(const std::string& path, uint64_t offset) {
    return LoadLater([path, offset](std::string* e) { return LoadFromFile(path, offset, e); });
}

AssetBundleCreateRequest AssetBundle::LoadFromMemoryAsync(std::vector<uint8_t> bytes) {
    // Copies of the lambda share one buffer instead of duplicating the bytes. The task moves the
    // buffer out, so it can do its work only once.
    auto shared = std::make_shared<std::vector<uint8_t>>(std::move(bytes));
    return LoadLater([shared](std::string* e) { return LoadFromMemory(std::move(*shared), e); });
}

AssetBundleCreateRequest AssetBundle::LoadFromStreamAsync(std::unique_ptr<ReadStream> stream) {
    // A unique_ptr capture would make the lambda move-only; the shared_ptr around it keeps the
    // lambda copyable.
    auto shared = std::make_shared<std::unique_ptr<ReadStream>>(std::move(stream));
    return LoadLater([shared](std::string* e) { return LoadFromStream(std::move(*shared), e); });
}

// ---- the loaded bundles ----

std::vector<AssetBundle*> AssetBundle::GetAllLoadedAssetBundles() {
    std::vector<AssetBundle*> out;
    for (auto& [name, b] : TheRegistry().loaded) out.push_back(b.get());
    // The registry's hash map has no useful order, so load order is restored from the sequence
    // numbers.
    std::sort(out.begin(), out.end(), [](AssetBundle* a, AssetBundle* b) { return a->impl_->sequence < b->impl_->sequence; });
    return out;
}

AssetBundle* AssetBundle::FindLoaded(std::string_view bundleName) {
    auto& loaded = TheRegistry().loaded;
    auto it = loaded.find(std::string(bundleName));
    return it == loaded.end() ? nullptr : it->second.get();
}

void AssetBundle::UnloadAllAssetBundles(bool unloadAllLoadedObjects) {
    // Walks a separate list of pointers, because Unload erases from the registry map and would
    // invalidate an iterator over it.
    for (AssetBundle* b : GetAllLoadedAssetBundles()) b->Unload(unloadAllLoadedObjects);
}

void AssetBundle::DestroyDetachedAssets() {
    // The list is taken out of the registry before its objects are destroyed, so code run by their
    // destructors sees an empty list and not one that is half cleared.
    auto detached = std::move(TheRegistry().detached);
    TheRegistry().detached.clear();
    // Sprites and atlases first: they observe textures that may go in the same pass.
    detached.clear();
}

size_t AssetBundle::DetachedAssetCount() { return TheRegistry().detached.size(); }

void AssetBundle::Unload(bool unloadAllLoadedObjects) {
    auto& reg = TheRegistry();
    auto it = reg.loaded.find(name());
    // Does nothing for a bundle that the registry does not hold under its name.
    if (it == reg.loaded.end() || it->second.get() != this) return;
    // Ownership moves here before the erase; otherwise erasing the entry would delete this object
    // while the method still uses impl_.
    std::unique_ptr<AssetBundle> self = std::move(it->second);
    reg.loaded.erase(it);
    if (!unloadAllLoadedObjects) {
        for (auto& s : impl_->textureSprites)
            if (s) reg.detached.push_back(std::move(s));
        for (auto& o : impl_->loaded)
            if (o) reg.detached.push_back(std::move(o));
    }
    // After a detach only null pointers are left to clear. Otherwise the sprites are destroyed
    // here, before the textures they were made from.
    impl_->textureSprites.clear();
    impl_->loaded.clear();
    // `self` deletes this bundle on return; its handles test null from then on.
}

// ---- contents ----

const std::vector<std::string>& AssetBundle::GetAllDependencies() const { return impl_->toc.dependencies; }

std::vector<std::string> AssetBundle::GetAllAssetNames() const {
    std::vector<std::string> out;
    out.reserve(impl_->toc.entries.size());
    for (auto& e : impl_->toc.entries) out.push_back(e.name);
    return out;
}

bool AssetBundle::Contains(std::string_view assetName) const { return impl_->Find(assetName) != Impl::kAmbiguous; }

// *type is left as it was when the answer is false.
bool AssetBundle::GetAssetType(std::string_view assetName, AssetType* type) const {
    size_t i = impl_->Find(assetName);
    if (i == Impl::kAmbiguous) return false;
    *type = impl_->toc.entries[i].type;
    return true;
}

Object* AssetBundle::LoadAsset(std::string_view assetName, std::string* error) {
    return LoadAssetAs(assetName, nullptr, error);
}

// Decodes the entry unless it is cached, then checks the type. A null typeName accepts any type.
// The object is cached before the type check, so a load that fails on the type still leaves it
// decoded for the next one.
Object* AssetBundle::LoadAssetAs(std::string_view assetName, const char* typeName, std::string* error) {
    auto fail = [&](std::string why) -> Object* {
        if (error) *error = "bundle '" + name() + "': " + why;
        return nullptr;
    };
    Impl& im = *impl_;
    const size_t i = im.Find(assetName);
    if (i == Impl::kAmbiguous) return fail("no asset '" + std::string(assetName) + "'");
    const Entry& e = im.toc.entries[i];
    // A texture requested as a Sprite is the one case where the answer is not the cached object
    // itself.
    const bool spriteOfTexture = typeName && e.type == AssetType::Texture && std::strcmp(typeName, Sprite::kTypeName) == 0;
    if (!im.loaded[i]) {
        // Reached through nesting: if decoding A loads B and B refers back to A, A is not cached
        // yet but its flag is set. Failing here ends what would be endless recursion.
        if (im.decoding[i]) return fail("asset '" + e.name + "' refers to itself");
        std::string why;
        std::unique_ptr<Object> obj;
        // These types are built straight from their text and get no resolver, so they cannot nest
        // and need no decoding flag.
        if (e.type == AssetType::Text || e.type == AssetType::Scene || e.type == AssetType::Font) {
            std::string text;
            if (!im.ReadPayload(e, &text, &why)) return fail(why);
            obj = e.type == AssetType::Font ? std::unique_ptr<Object>(std::make_unique<Font>(e.name, std::move(text)))
                                            : std::make_unique<TextAsset>(e.name, std::move(text));
        } else {
            std::vector<uint8_t> payload;
            if (!im.ReadPayload(e, &payload, &why)) return fail(why);
            // Set only after the payload has been read, so the early return above cannot leave it
            // set. It is cleared before the result is examined, which lets a failed decode be
            // tried again.
            im.decoding[i] = 1;
            obj = DecodeAsset(e.type, payload, e.name, [this](std::string_view ref, const char* type) { return Resolve(ref, type); }, &why);
            im.decoding[i] = 0;
        }
        if (!obj) return fail("asset '" + e.name + "': " + why);
        // A prefab can outlive its bundle after Unload(false), so it gets the resolver that holds
        // a Ref, not the bare this used during decoding.
        if (auto* prefab = dynamic_cast<Prefab*>(obj.get())) prefab->SetAssetResolver(MakeResolver());

        im.loaded[i] = std::move(obj);
    }
    Object* obj = im.loaded[i].get();
    if (spriteOfTexture) {
        // Made on the first request and kept, so repeated loads answer the same sprite.
        if (!im.textureSprites[i]) im.textureSprites[i] = Sprite::Create(static_cast<Texture2D*>(obj), e.name);
        return im.textureSprites[i].get();
    }
    // Compares type names exactly; asking for a base class of the asset's type is refused as well.
    if (typeName && std::strcmp(obj->GetTypeName(), typeName) != 0)
        return fail("asset '" + e.name + "' is a " + obj->GetTypeName() + ", not a " + typeName);
    return obj;
}

std::function<Object*(std::string_view, const char*)> AssetBundle::MakeResolver() {
    // The Ref does not keep the bundle alive. Once the bundle is unloaded, the resolver answers
    // null without a warning.
    return [bundle = Ref<AssetBundle>(this)](std::string_view ref, const char* type) -> Object* {
        return bundle ? bundle->Resolve(ref, type) : nullptr;
    };
}

Object* AssetBundle::Resolve(std::string_view reference, const char* typeName) {
    // An empty reference means none was set, so it gives null without a warning.
    if (reference.empty()) return nullptr;
    // The whole reference is tried as an asset name first, so a name that contains '#' still
    // works. Once a name matches, its result is final: a wrong type gives a warning and null, with
    // no attempt at an atlas.
    if (impl_->Find(reference) != Impl::kAmbiguous) {
        std::string why;
        Object* o = LoadAssetAs(reference, typeName, &why);
        if (!o) Debug::LogWarning(why);
        return o;
    }
    // "Assets/UI/Common#ok" means sprite "ok" in atlas "Assets/UI/Common". The split is at the
    // last '#', and the atlas part must not be empty. A missing atlas and a missing sprite both
    // end in the warning below.
    size_t hash = reference.rfind('#');
    if (hash != std::string_view::npos && hash > 0) {
        std::string why;
        auto* atlas = LoadAsset<SpriteAtlas>(reference.substr(0, hash), &why);
        if (Sprite* s = atlas ? atlas->GetSprite(reference.substr(hash + 1)) : nullptr) return s;
    }
    Debug::LogWarning("bundle '" + name() + "': no asset '" + std::string(reference) + "' for a reference");
    return nullptr;
}

AssetBundleRequest AssetBundle::LoadAssetAsync(std::string_view assetName) { return LoadAssetAsyncAs(assetName, nullptr); }

AssetBundleRequest AssetBundle::LoadAssetAsyncAs(std::string_view assetName, const char* typeName) {
    auto state = std::make_shared<detail::BundleAssetState>();
    // The name is copied because the caller's view may be gone when the task runs. typeName stays
    // a bare pointer and has to live that long; the typed overload passes a static constant. The
    // Ref shows whether the bundle was unloaded in between.
    Engine::RunOnMainThread([state, bundle = Ref<AssetBundle>(this), name = std::string(assetName), typeName] {
        if (!bundle)
            state->error = "bundle unloaded before '" + name + "' was loaded";
        else
            state->asset = bundle->LoadAssetAs(name, typeName, &state->error);
        state->progress = 1;
        // Set on failure too, so a routine awaiting the request does not wait forever; it tells
        // the outcome from asset() and error().
        state->done = true;
    });
    return AssetBundleRequest(state);
}

}  // namespace engine
