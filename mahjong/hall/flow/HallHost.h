#pragma once
// What the compiled hall asks of the rest of the client: the hall's scripts, the login, the
// windows, scenes, audio, the hall socket's lock and the hall package's loads. Each entry is set
// to the client's own service at start (HallHost::Get() before any Install); tests replace
// entries to watch or script them. Loads report failure as well as success, so a preload that
// fails ends its run instead of waiting for ever. Main thread only.
#include <functional>
#include <optional>
#include <string>

#include "platform/core/Value.h"

namespace mahjong {

struct HallHost {
    using Done = std::function<void()>;
    using Failed = std::function<void(const std::string& reason)>;

    // The scripts' "Data/GameData" functions.
    std::function<void(const std::string& text)> receiveDate;
    std::function<void(const std::string& tip, double seconds)> createTip;
    std::function<void()> socketClose;
    std::function<void(const std::string& eventType, const engine::Args& args)> dispatchEvent;
    std::function<void(const std::string& text)> loginFail;

    // Login and analytics.
    std::function<void()> login;
    std::function<void(const std::string& result)> loginSuc;
    std::function<void()> enterHall;
    std::function<void(const std::string& eventName, const std::optional<std::string>& text)> sendTecLog;

    // Windows, scenes, audio, socket and plug-ins.
    std::function<void(const std::string& name, Done opened)> openUI;
    std::function<void(const std::string& name)> closeUI;
    std::function<void()> destroyWindows;
    // Destroys every child of "UIRoot/UICamera1".
    std::function<void()> clearMainCanvas;
    std::function<void(const std::string& scene)> loadScene;
    std::function<void(int kind)> changeAudio;
    std::function<void()> stopBgAudio;
    std::function<void(bool locked)> setSocketLock;
    std::function<void()> pluginsInitRes;
    std::function<void()> flushLog;
    std::function<std::string()> localTime;

    // The hall package.
    std::function<bool()> isABMode;
    // Brings an asset into memory and keeps it loaded across scene changes.
    std::function<void(const std::string& path, Done loaded, Failed failed)> preloadAsset;
    // Loads a shader variant collection and warms its variants up.
    std::function<void(const std::string& path, Done loaded, Failed failed)> loadShaderVariant;
    // Loads a sprite atlas by tag into the atlas cache.
    std::function<void(const std::string& tag, Done loaded, Failed failed)> preCacheAtlas;
    // The text of a text asset; may complete before it returns.
    std::function<void(const std::string& path, std::function<void(const std::string&)> text, Failed failed)> loadJsonText;

    static HallHost& Get();
    // Every entry back to the client's own service.
    static void Reset();
};

}  // namespace mahjong
