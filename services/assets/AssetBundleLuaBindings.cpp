/*
 * Publishes three classes to the scripts and adapts their C++ signatures to script values. The
 * manager's methods answer raw pointers, so the helpers here turn them into shared pointers before
 * a script receives them, and wrap script functions as load handlers. A load therefore runs from
 * the script through Handler into the manager's Load, and later back through the wrapped handler
 * with a shared record or nil.
 */
#include "services/assets/AssetBundleLuaBindings.h"

#include <memory>
#include <stdexcept>

#include "platform/core/GameObject.h"
#include "platform/lua/LuaBind.h"
#include "platform/lua/LuaState.h"
#include "services/assets/AssetBundleInfo.h"
#include "services/assets/AssetBundleLoader.h"
#include "services/assets/AssetBundleManager.h"

namespace services {

using engine::LuaClass;
using engine::LuaRef;
using engine::Value;

namespace {

// The manager's shared record behind a pointer it answers with: the script may keep it past
// the bundle's release without holding freed memory.
std::shared_ptr<AssetBundleInfo> Shared(AssetBundleManager& manager, AssetBundleInfo* info) {
    // The name finds the entry and the pointer comparison confirms it. If the bundle was removed,
    // or loaded again under the same name with another record, the answer is null rather than a
    // different record.
    if (!info) return nullptr;
    auto it = manager.loadedBundles().find(info->bundleName);
    return it != manager.loadedBundles().end() && it->second.get() == info ? it->second : nullptr;
}

// A script's handler: called with the record, or nil when nothing could be loaded.
LoadAssetCompleteHandler Handler(AssetBundleManager& manager, const LuaRef& fn) {
    // No function gives an empty handler, which the manager's Load accepts; any other value that
    // is not a function is refused here, before a load starts.
    if (!fn) return nullptr;
    if (!fn.isFunction()) throw std::invalid_argument("a function is needed");
    engine::Ref<engine::Object> owner(&manager);
    // The handler may run many frames later, so it holds a reference to the manager instead of a
    // bare pointer and checks both ends when called. With the manager gone the script gets nil.
    return [fn, owner](AssetBundleInfo* info) {
        if (!fn.alive()) return;
        auto* m = static_cast<AssetBundleManager*>(owner.get());
        engine::CallLua(fn, m ? Shared(*m, info) : nullptr);
    };
}

std::shared_ptr<AssetBundleLoader> SharedLoader(AssetBundleLoader* loader) {
    // shared_from_this needs a loader that a shared pointer already owns. Load puts the loader
    // into its pending sets before returning it, which covers even a miss loader that is not in
    // the cache.
    return loader ? loader->shared_from_this() : nullptr;
}

}  // namespace

void PublishAssetBundleLuaBindings(engine::LuaState& lua) {
    // Retain and Release have two forms: without an argument they change refCount, with an owner
    // they change the owner list. A Retain argument that is not an engine object becomes null and
    // so throws. Reading mainObject may load the asset.
    LuaClass<AssetBundleInfo>(lua, "AssetBundleInfo")
        .Field("bundleName", &AssetBundleInfo::bundleName)
        .Field("refCount", &AssetBundleInfo::refCount)
        .Field("minLifeTime", &AssetBundleInfo::minLifeTime)
        .Property("ResName", [](AssetBundleInfo& i) { return i.ResName(); },
                  [](AssetBundleInfo& i, const std::string& name) { i.SetResName(name); })
        .Property("mainObject", [](AssetBundleInfo& i) { return Value(i.mainObject()); })
        .Property("isReady", [](AssetBundleInfo& i) { return i.isReady(); })
        .Method("Instantiate", [](AssetBundleInfo& i) { return Value(i.Instantiate(true)); },
                [](AssetBundleInfo& i, bool enable) { return Value(i.Instantiate(enable)); })
        .Method("Retain", [](AssetBundleInfo& i) { i.Retain(); },
                [](AssetBundleInfo& i, const Value& owner) { i.Retain(owner.isObject() ? owner.AsObject() : nullptr); })
        .Method("Release", [](AssetBundleInfo& i) { i.Release(); },
                [](AssetBundleInfo& i, const Value& owner) { i.Release(owner.isObject() ? owner.AsObject() : nullptr); })
        .Method("UpdateReference", &AssetBundleInfo::UpdateReference)
        .Method("isUnused", &AssetBundleInfo::isUnused)
        .Method("ResetLifeTime", &AssetBundleInfo::ResetLifeTime)
        .Method("ToString", &AssetBundleInfo::ToString);
    LuaClass<AssetBundleLoader>(lua, "AssetBundleLoader")
        .Field("bundleName", &AssetBundleLoader::bundleName)
        .Property("isComplete", [](AssetBundleLoader& l) { return l.isComplete(); })
        .Property("prority", [](AssetBundleLoader& l) { return l.prority(); },
                  [](AssetBundleLoader& l, int value) { l.SetPrority(value); });
    using M = AssetBundleManager;
    // Load takes an optional priority between path and handler. It answers nil when the bundle is
    // already loaded, since the handler has then run before Load returns, so scripts must not read
    // nil as a failure.
    LuaClass<M>(lua, "AssetBundleManager")
        .EngineType(M::kTypeName)
        .Static("Instance", [] { return M::Instance(); })
        .Static("ConvertToABName", &M::ConvertToABName)
        .StaticProperty("depLoadOver", [] { return M::depLoadOver; })
        .StaticField("enableLog", &M::enableLog)
        .Field("isDestroyed", &M::isDestroyed)
        .Property("isCurrentLoading", &M::isCurrentLoading)
        .Method("Load",
                [](M& m, const std::string& path, LuaRef fn) { return SharedLoader(m.Load(path, Handler(m, fn))); },
                [](M& m, const std::string& path, int prority, LuaRef fn) {
                    return SharedLoader(m.Load(path, prority, Handler(m, fn)));
                })
        .Method("PreLoad", [](M& m, const std::string& path, LuaRef fn) { m.PreLoad(path, Handler(m, fn)); })
        .Method("ReleaseAssetBundle", &M::ReleaseAssetBundle)
        .Method("GetBundleInfo", [](M& m, const std::string& path) { return Shared(m, m.GetBundleInfo(path)); })
        .Method("GetBundleName",
                [](M& m, const std::string& path) {
                    // A path the manifest does not know becomes nil, not an empty string.
                    auto name = m.GetBundleName(path);
                    return name ? Value(*name) : Value();
                })
        .Method("RemoveBundle", &M::RemoveBundle)
        .Method("CheckUnusedBundle", &M::CheckUnusedBundle)
        .Method("UnloadUnusedBundle", &M::UnloadUnusedBundle)
        .Method("RemoveAll", &M::RemoveAll)
        .Method("print", &M::print);
}

}  // namespace services
