#pragma once
// Brings into memory, before the login window opens, what the hall's first screens need: four
// templates, fifteen JSON files, the shader variants, twelve atlases and (in bundle mode) the
// Lua boot scripts. Five groups run side by side, each file after file; the run completes once,
// after the slowest group. A file that fails to load ends its run: the failure is logged, the
// run's failure callback runs and "PreloadingFailed" + tag (the bare name without a tag) is
// raised with the path, instead of a run that never ends. Each run keeps its own positions, so a second run started while one is loading
// does not disturb it. Main thread only.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/core/MonoSingleton.h"
#include "platform/core/Value.h"

namespace mahjong {

class PreloadingBase {
public:
    explicit PreloadingBase(std::vector<std::string> paths) : _preloadingPaths(std::move(paths)) {}
    virtual ~PreloadingBase() = default;
    const std::vector<std::string>& preloadingPaths() const { return _preloadingPaths; }
    // Starts loading one file; exactly one of loaded or failed runs later (or at once).
    virtual void _StarPreloadingImpl(const std::string& path, std::function<void()> loaded,
                                     std::function<void(const std::string&)> failed) = 0;

private:
    std::vector<std::string> _preloadingPaths;
};

class PreloadingOtherConfig : public PreloadingBase {
public:
    PreloadingOtherConfig();
    void _StarPreloadingImpl(const std::string&, std::function<void()>, std::function<void(const std::string&)>) override;
};
class PreloadingJsonConfig : public PreloadingBase {
public:
    PreloadingJsonConfig();
    void _StarPreloadingImpl(const std::string&, std::function<void()>, std::function<void(const std::string&)>) override;
};
class PreloadingShaderConfig : public PreloadingBase {
public:
    PreloadingShaderConfig();
    void _StarPreloadingImpl(const std::string&, std::function<void()>, std::function<void(const std::string&)>) override;
};
class PreloadingAtlasConfig : public PreloadingBase {
public:
    PreloadingAtlasConfig();
    void _StarPreloadingImpl(const std::string&, std::function<void()>, std::function<void(const std::string&)>) override;
};
class PreloadingLua : public PreloadingBase {
public:
    PreloadingLua();
    void _StarPreloadingImpl(const std::string&, std::function<void()>, std::function<void(const std::string&)>) override;
};

class Preloading : public framework::MonoSingleton<Preloading> {
    ENGINE_COMPONENT(Preloading, "Preloading")
public:
    static constexpr const char* kStartEvent = "StartPreloading";
    static constexpr const char* kEndEventPrefix = "LoadingEnd";
    static constexpr const char* kFailedEventPrefix = "PreloadingFailed";
    // The Lua binding layer's own boot script, loaded after "LuaInit.lua.bytes".
    static constexpr const char* kLuaBindingBoot = "Assets/AssetsMJ/Scripts/Lua/LuaBind.lua.bytes";

    using Completion = std::function<void()>;
    using Failure = std::function<void(const std::string& path, const std::string& reason)>;

    Preloading();
    void OnDestroy() override;

    // Listens to "StartPreloading" (its first argument is the tag).
    void Init();
    // Runs every group; on completion calls cbFun and, with a tag, raises "LoadingEnd" + tag.
    void StarPreloading(Completion cbFun, const std::optional<std::string>& extraInfo, Failure failed = nullptr);
    void Reset() {}
    void StartAsync(Completion) {}

    void OnStartPreloading(const engine::Args& args);

    const std::vector<std::unique_ptr<PreloadingBase>>& groups() const { return groups_; }
    // Runs still loading.
    size_t activeRuns() const { return runs_; }

private:
    struct Run;
    void StartGroup(std::shared_ptr<Run> run, size_t group, int index);
    void GroupFinished(const std::shared_ptr<Run>& run);

    // Started in this order; the Lua group last, in bundle mode only.
    std::vector<std::unique_ptr<PreloadingBase>> groups_;
    size_t runs_ = 0;
};

}  // namespace mahjong
