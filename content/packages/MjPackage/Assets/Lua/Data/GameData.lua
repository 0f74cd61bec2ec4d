-- The hall's data module: the functions compiled code calls into the scripts. Each call is
-- recorded in GameData.calls ("Name:arg1,arg2"); Lua events go to the listeners added with
-- GameData.On.
local GameData = { calls = {}, listeners = {}, connected = false }

function GameData.Log(name, ...)
    local parts = {}
    for i = 1, select("#", ...) do parts[#parts + 1] = tostring((select(i, ...))) end
    GameData.calls[#GameData.calls + 1] = name .. ":" .. table.concat(parts, ",")
end

function GameData.On(event, fn)
    local list = GameData.listeners[event] or {}
    list[#list + 1] = fn
    GameData.listeners[event] = list
end

local function recorder(name)
    return function(...) GameData.Log(name, ...) end
end

for _, name in ipairs({ "ShareSuccess", "AntiAddictionInfo", "AntiAddictionCertification", "CreateTips",
                        "ReceiveDate", "SocketClose", "EnterHall", "LoginFail", "LoginError",
                        "EnterConnectView", "ClearMJLuaCacheGObj", "TodoTasks", "ShowBlackTip",
                        "JumpViewShowView", "funcShowUpView" }) do
    GameData[name] = recorder(name)
end

-- The hall's assets are ready: the scripts enter the compiled hall, which preloads, logs in and
-- moves to the hall.
function GameData.initABOK(...)
    GameData.Log("initABOK", ...)
    if not MJDataManager then return end
    MJDataManager.Init()
    -- The hall locks the socket's delivery while it enters its scene; the scripts, listening
    -- after the hall, let the messages flow again once the hall is there.
    Notification.Listen("GAME_STATE_CHANGE", function(state)
        if state == 4 then CommonInterfaceToLua.SocketConnect_setLockState(0) end
    end, GameData)
end

function GameData.DispatchEvent(eventType, ...)
    GameData.Log("DispatchEvent", eventType, ...)
    if eventType == "EVENT_TYPE_SOCKET_SUCCESS" then
        -- The hall connection is usable: the server answered bind_user with user_info.
        GameData.connected = true
        engine.Debug.Log("hall scripts: user_info reached the scripts; the hall connection is usable")
    end
    for _, fn in ipairs(GameData.listeners[eventType] or {}) do fn(...) end
end

return GameData
