#include "mahjong/hall/flow/Preloading.h"

#include "framework/events/Notification.h"
#include "framework/logging/MJDebug.h"
#include "mahjong/hall/flow/HallHost.h"

namespace mahjong {

namespace {
const std::string kConfigs = "Assets/AssetsMJ/ABRes/Configs/";

std::vector<std::string> JsonFiles() {
    std::vector<std::string> out;
    for (const char* name :
         {"rank_match_1", "rank_item", "rank_rule", "title", "new_title", "achievement", "new_user_juben_xueliu_hz",
          "new_user_juben_fengkuang_13yao", "new_user_juben_gangshanggang", "new_user_juben_qixing",
          "new_user_juben_bagua", "new_user_juben_xueliu_hz3", "items_config", "effects_config", "path_str"})
        out.push_back(kConfigs + name + ".json");
    return out;
}
}  // namespace

PreloadingOtherConfig::PreloadingOtherConfig()
    : PreloadingBase({"Assets/AssetsMJ/ABRes/Table/Common/HallPreLoad.prefab",
                      "Assets/AssetsMJ/ABRes/Table/Common/TableCommon.prefab",
                      "Assets/AssetsMJ/ABRes/TableUI/UI/TablePiPei/TablePiPeView.prefab",
                      "Assets/AssetsMJ/ABRes/TableUI/UI/GameUI.prefab"}) {}
void PreloadingOtherConfig::_StarPreloadingImpl(const std::string& path, std::function<void()> loaded,
                                                std::function<void(const std::string&)> failed) {
    HallHost::Get().preloadAsset(path, std::move(loaded), std::move(failed));
}

PreloadingJsonConfig::PreloadingJsonConfig() : PreloadingBase(JsonFiles()) {}
void PreloadingJsonConfig::_StarPreloadingImpl(const std::string& path, std::function<void()> loaded,
                                               std::function<void(const std::string&)> failed) {
    HallHost::Get().preloadAsset(path, std::move(loaded), std::move(failed));
}

PreloadingShaderConfig::PreloadingShaderConfig()
    : PreloadingBase({"Assets/AssetsMJ/ABRes/MJShaderVariants.shadervariants"}) {}
void PreloadingShaderConfig::_StarPreloadingImpl(const std::string& path, std::function<void()> loaded,
                                                 std::function<void(const std::string&)> failed) {
    HallHost::Get().loadShaderVariant(path, std::move(loaded), std::move(failed));
}

PreloadingAtlasConfig::PreloadingAtlasConfig()
    : PreloadingBase({"UICommonAtlas", "HeadFrame", "UIMjPai", "UICommonDialog", "UICommonModule", "UIRuleAtlas",
                      "UIRankAtlas", "UITitleAtlas", "UIShop", "RoleTableAtlas", "UICommon2Atlas",
                      "StoreLuaNewAtlas"}) {}
void PreloadingAtlasConfig::_StarPreloadingImpl(const std::string& tag, std::function<void()> loaded,
                                                std::function<void(const std::string&)> failed) {
    HallHost::Get().preCacheAtlas(tag, std::move(loaded), std::move(failed));
}

PreloadingLua::PreloadingLua()
    : PreloadingBase({"Assets/AssetsMJ/Scripts/Lua/LuaInit.lua.bytes", Preloading::kLuaBindingBoot}) {}
void PreloadingLua::_StarPreloadingImpl(const std::string& path, std::function<void()> loaded,
                                        std::function<void(const std::string&)> failed) {
    HallHost::Get().preloadAsset(path, std::move(loaded), std::move(failed));
}

struct Preloading::Run {
    Completion completion;
    std::optional<std::string> tag;
    Failure failed;
    int remaining = 0;
    bool ended = false;
};

Preloading::Preloading() {
    groups_.push_back(std::make_unique<PreloadingOtherConfig>());
    groups_.push_back(std::make_unique<PreloadingJsonConfig>());
    groups_.push_back(std::make_unique<PreloadingShaderConfig>());
    groups_.push_back(std::make_unique<PreloadingAtlasConfig>());
    groups_.push_back(std::make_unique<PreloadingLua>());
}

void Preloading::OnDestroy() {
    framework::Notification::RemoveAll(this);
    MonoSingleton<Preloading>::OnDestroy();
}

void Preloading::Init() {
    // The same owner and method are never registered twice, so a second Init adds nothing.
    framework::Notification::Listen(kStartEvent, framework::Callback::Bind(this, &Preloading::OnStartPreloading), this);
}

void Preloading::OnStartPreloading(const engine::Args& args) {
    std::string tag;
    if (!args.empty()) tag = args.front().isString() ? args.front().AsString() : args.front().ToString();
    StarPreloading(nullptr, tag);
}

void Preloading::StarPreloading(Completion cbFun, const std::optional<std::string>& extraInfo, Failure failed) {
    auto run = std::make_shared<Run>();
    run->completion = std::move(cbFun);
    run->tag = extraInfo;
    run->failed = std::move(failed);
    const size_t count = HallHost::Get().isABMode() ? groups_.size() : groups_.size() - 1;
    run->remaining = static_cast<int>(count);
    ++runs_;
    for (size_t g = 0; g < count && !run->ended; ++g) StartGroup(run, g, 0);
}

void Preloading::StartGroup(std::shared_ptr<Run> run, size_t group, int index) {
    if (run->ended) return;
    const auto& paths = groups_[group]->preloadingPaths();
    if (index >= static_cast<int>(paths.size())) {
        GroupFinished(run);
        return;
    }
    const std::string path = paths[static_cast<size_t>(index)];
    engine::Ref<Preloading> self(this);
    auto failed = [self, run, path](const std::string& reason) {
        if (!self || run->ended) return;
        run->ended = true;
        --self->runs_;
        framework::MJDebug::LogError("Preloading failed at {0}: {1}", {engine::Value(path), engine::Value(reason)});
        if (run->failed) run->failed(path, reason);
        framework::Notification::Trigger(std::string(kFailedEventPrefix) + run->tag.value_or(""), {engine::Value(path)});
    };
    try {
        groups_[group]->_StarPreloadingImpl(
            path,
            [self, run, group, index] {
                if (self) self->StartGroup(run, group, index + 1);
            },
            failed);
    } catch (const std::exception& e) {
        failed(e.what());  // a load that cannot even start is a failed load
    }
}

void Preloading::GroupFinished(const std::shared_ptr<Run>& run) {
    if (run->ended || --run->remaining > 0) return;
    run->ended = true;
    --runs_;
    if (run->completion) run->completion();
    if (run->tag) framework::Notification::Trigger(std::string(kEndEventPrefix) + *run->tag);
}

}  // namespace mahjong
