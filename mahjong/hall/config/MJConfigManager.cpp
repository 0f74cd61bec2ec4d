/*
 * Reads the hall's JSON files through the host's functions and keeps each parsed result in a slot
 * of the singleton. Getters go through LoadOnce, which starts a read while the slot is empty and
 * returns whatever the slot holds afterwards. Preloading walks the file list one asset at a time
 * and then calls the same getters, so parsing has a single path. Callbacks hold the manager
 * weakly, so an answer that arrives after it is gone does nothing.
 */
#include "mahjong/hall/config/MJConfigManager.h"

#include "framework/logging/MJDebug.h"
#include "mahjong/hall/flow/HallHost.h"
#include "platform/codec/JsonLimits.h"
#include "services/config/ClientSettings.h"

namespace mahjong {

namespace {

// Bad JSON syntax is turned into a RecordError so that it ends in the same log line and null
// result as a field of the wrong type. Other exceptions pass through to the caller.
template <class T>
std::unique_ptr<T> Parse(const std::string& path, const std::string& text) {
    std::string error;
    nlohmann::json j = engine::ParseJson(text, &error);
    try {
        if (j.is_discarded()) throw RecordError(error);
        auto out = std::make_unique<T>();
        ReadValue(j, *out, path);
        return out;
    } catch (const RecordError& e) {
        framework::MJDebug::LogError("MJConfigManager: {0} does not parse: {1}", {engine::Value(path), engine::Value(e.what())});
        return nullptr;
    }
}

// The files key entries by decimal text, so the id is converted first: 8911 looks for "8911", then
// "-1". A key written "08911" would never match. The pointer leads into the map and lives as long
// as the entry does.
template <class Map>
const typename Map::mapped_type* Lookup(const Map& map, int64_t id) {
    if (auto it = map.find(std::to_string(id)); it != map.end()) return &it->second;
    if (auto it = map.find("-1"); it != map.end()) return &it->second;
    return nullptr;
}

// Only the "items" object is kept; the file's other keys are not the manager's.
std::unique_ptr<MJConfigManager::RankItemMap> ReadRankItems(const std::string& path, const std::string& text) {
    // The top level is read as raw JSON values so that the shape of the other keys cannot make the
    // file fail.
    auto all = Parse<std::map<std::string, nlohmann::json>>(path, text);
    if (!all) return nullptr;
    auto items = std::make_unique<MJConfigManager::RankItemMap>();
    if (auto it = all->find("items"); it != all->end()) {
        try {
            ReadValue(it->second, *items, "items");
        } catch (const RecordError& e) {
            framework::MJDebug::LogError("MJConfigManager: {0} does not parse: {1}", {engine::Value(path), engine::Value(e.what())});
            return nullptr;
        }
    }
    // Without an "items" key this is an empty map, not null. The difference matters to LoadOnce:
    // an empty map fills the slot and ends the reading, while null leaves it open and the next
    // call reads the file again.
    return items;
}

// An effect of one of the effect tables; none while the effects are not read.
template <class Map>
const typename Map::mapped_type* EffectOf(const EffectsConfig* effects, Map EffectsConfig::*table, int64_t id) {
    return effects ? Lookup(effects->*table, id) : nullptr;
}

}  // namespace

std::string CommonStringCfg::ServiceUrl() { return services::ClientSettings::GetString("hall.serviceUrl"); }
std::string CommonStringCfg::PolicyUrl() { return services::ClientSettings::GetString("hall.policyUrl"); }

// With no reader installed in the host this returns without a log line, and parse is never called.
void MJConfigManager::ReadText(const std::string& path, std::function<void(const std::string&)> parse) {
    auto& read = HallHost::Get().loadJsonText;
    if (!read) return;
    read(path, std::move(parse), [path](const std::string& reason) {
        framework::MJDebug::LogError("MJConfigManager: reading {0} failed: {1}", {engine::Value(path), engine::Value(reason)});
    });
}

// Calls itself from the completion callback. With two files, count 0 requests the items, count 1
// the effects, and count 2 runs the getters. A failed file leaves the count unchanged, so a later
// call starts again at that file.
void MJConfigManager::PreloadJsonFiles() {
    if (preloadJsonCnt >= static_cast<int32_t>(jsonFiles.size())) {
        GetItemsConfig();
        GetEffectsConfig();
        return;
    }
    const std::string path = jsonFiles[static_cast<size_t>(preloadJsonCnt)].second;
    std::weak_ptr<MJConfigManager> self = Instance();
    HallHost::Get().preloadAsset(
        path,
        [self] {
            if (auto me = self.lock()) {
                ++me->preloadJsonCnt;
                me->PreloadJsonFiles();
            }
        },
        [](const std::string&) {});  // logged by the asset layer; the count stops here
}

// The slot is a member pointer, not an address, so the callback can find it again after locking
// the weak reference. The object must be the singleton itself, because the callback fills the slot
// of Instance().
template <class T>
const T* MJConfigManager::LoadOnce(std::unique_ptr<T> MJConfigManager::*slot, const char* path,
                                   std::unique_ptr<T> (*read)(const std::string& path, const std::string& text)) {
    if (!(this->*slot)) {
        std::weak_ptr<MJConfigManager> self = Instance();
        ReadText(path, [self, slot, path, read](const std::string& text) {
            // Two calls before the first answer start two reads. The second result is dropped,
            // which keeps pointers already handed out valid.
            if (auto me = self.lock(); me && !(me.get()->*slot)) me.get()->*slot = read(path, text);
        });
    }
    // Read after ReadText, so a host that answers during the call gives the record at once.
    return (this->*slot).get();
}

const MJConfigManager::ItemMap* MJConfigManager::GetItemsConfig() {
    return LoadOnce(&MJConfigManager::itemConfigs, kItemsPath, &Parse<ItemMap>);
}

const EffectsConfig* MJConfigManager::GetEffectsConfig() {
    return LoadOnce(&MJConfigManager::effectsConfig, kEffectsPath, &Parse<EffectsConfig>);
}

const MJConfigManager::RankItemMap* MJConfigManager::GetRankItemsConfig() {
    return LoadOnce(&MJConfigManager::_rankItemConfigs, kRankItemPath, &ReadRankItems);
}

// Null can also mean that the file has not been read yet, so it does not prove that the key is
// missing.
const RankItemConfig* MJConfigManager::GetRankItemConfig(const std::string& key) {
    const auto* all = GetRankItemsConfig();
    if (!all) return nullptr;
    auto it = all->find(key);
    return it == all->end() ? nullptr : &it->second;
}

const EffectHuConfig* MJConfigManager::GetHuPaiEffectConfig(int64_t id) {
    return EffectOf(GetEffectsConfig(), &EffectsConfig::HuPaiEffect, id);
}
const EffectChuConfig* MJConfigManager::GetChuPaiEffectConfig(int64_t id) {
    return EffectOf(GetEffectsConfig(), &EffectsConfig::ChuPaiEffect, id);
}
const EffectHeadFreamConfig* MJConfigManager::GetHeadFreamEffectConfig(int64_t id) {
    return EffectOf(GetEffectsConfig(), &EffectsConfig::AdornmentHeadFreamDic, id);
}
const EffectTableConfig* MJConfigManager::GetTableConfig(int64_t id) {
    return EffectOf(GetEffectsConfig(), &EffectsConfig::AdornmentTable, id);
}

// The ids widen to 64 bits for the comparison, so a large id cannot wrap into a match: 4294976207,
// which is 2^32 + 8911, gives false.
bool MJConfigManager::IsKindOfTableChengHaoEff(int64_t id) const {
    for (int32_t e : tableChengHaoEffIds)
        if (e == id) return true;
    return false;
}

}  // namespace mahjong
