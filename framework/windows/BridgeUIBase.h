#pragma once
// A compiled window whose behaviour lives in a Lua class. On creation it gets the instance table
// of its class from the scripts' bind function (or uses the table given by Bind), and then hands
// every life-cycle step to that table's function of the same name: "Awake", "Start",
// "OnEnable", "OnDisable", "OpenAniEnd", "CloseAniEnd", "SetParam", "OnDestroy". A function the
// class does not define is skipped; a script error comes back to the caller of the step. A
// bridged window plays no dialog animation of its own. Update routines registered from the
// script run until the window is deactivated or destroyed.
#include <array>
#include <string>
#include <vector>

#include "framework/windows/CSUIBase.h"
#include "platform/core/Routine.h"
#include "platform/lua/LuaRef.h"

namespace framework {

class BridgeUIBase : public CSUIBase {
    ENGINE_COMPONENT(BridgeUIBase, "BridgeUIBase")
public:
    // What an update routine waits for between two calls.
    enum class UpdateWait { NextFrame = 0, FixedStep = 1, EndOfFrame = 2 };
    static constexpr std::array<UpdateWait, 3> updateYieldInstructions_{UpdateWait::NextFrame, UpdateWait::FixedStep,
                                                                        UpdateWait::EndOfFrame};

    std::string LuaClass;       // set on the template or by Bind
    std::string SerializeData;  // set on the template or by Bind
    std::vector<engine::Ref<engine::Object>> SerializeObjects;

    const engine::LuaRef& Table() const { return table_; }
    void Table(engine::LuaRef table) { table_ = std::move(table); }

    void Bind(engine::LuaRef table, const std::string& luaClass);
    void Bind(engine::LuaRef table);
    void Bind(const std::string& luaClass, const std::string& serializeData,
              std::vector<engine::Ref<engine::Object>> serializeObjects);

    // Calls Table[name](Table, args...) when the table holds such a function; nothing otherwise
    // (no table, no function, or the scripts' state already closed). A script error is thrown
    // as engine::LuaError.
    void LazyCall(const std::string& name, const engine::Args& args = {});

    // Starts a routine on the window that waits for updateYieldInstructions_[index] and then
    // calls f(Table), forever. Throws std::out_of_range for an index outside 0-2.
    void RegisterUpdate(int index, engine::LuaRef f);
    engine::Routine StartUpdate(UpdateWait wait, engine::LuaRef f);

    void SetParam(const engine::Value& param) override;
    void OpenAniEnd() override;
    void CloseAniEnd() override;

protected:
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    engine::LuaRef table_;
};

}  // namespace framework
