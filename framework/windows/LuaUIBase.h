#pragma once
// A window whose behaviour lives in the scripts' window table "LuaUIManager": each life-cycle
// step calls the host's cached "LuaUIManager.<step>" function with the window ("Awake",
// "OnEnable", "Start", "OnDisable", "OnDestroy", and "SetParam" with the parameter). A function
// the scripts do not define is skipped; a script error comes back to the caller of the step.
//
// The script path is looked up in UIManager::LuaScriptConfigs under the window's name when the
// window is created, which is before the manager gives the window its requested name. So a Lua
// window must be registered under its template's file name (the asset facade names instances
// after it): "HallPanel" for ".../HallPanel.prefab". A window that finds no path says so in the
// log.
#include <string>
#include <string_view>

#include "framework/windows/UIBase.h"

namespace framework {

class LuaUIBase : public UIBase {
    ENGINE_COMPONENT(LuaUIBase, "LuaUIBase")
public:
    std::string luaScriptPath;

    void SetParam(const engine::Value& param) override;

protected:
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void CallScripts(std::string_view step, const engine::Args& extra = {});
};

}  // namespace framework
