-- The window lifecycle compiled windows forward to Lua. A bridged window hands its own Lua
-- object (a table); a Lua window hands itself, and its object is made once from the module at
-- its script path and kept until the window is destroyed.
LuaUIManager = LuaUIManager or {}
LuaUIManager.windows = LuaUIManager.windows or {}

local function objectOf(window)
    if type(window) == "table" then return window end
    if type(window) ~= "userdata" then return nil end
    local id = window.UniqueId
    local object = LuaUIManager.windows[id]
    if object == nil then
        local path = window.luaScriptPath
        if path == nil or path == "" then return nil end
        object = setmetatable({ window = window }, { __index = require(path) })
        LuaUIManager.windows[id] = object
    end
    return object
end

local function forward(name)
    return function(window, ...)
        local object = objectOf(window)
        local f = object and object[name]
        if type(f) == "function" then return f(object, ...) end
    end
end

LuaUIManager.Awake = forward("Awake")
LuaUIManager.Start = forward("Start")
LuaUIManager.OnEnable = forward("OnEnable")
LuaUIManager.Update = forward("Update")
LuaUIManager.FixedUpdate = forward("FixedUpdate")
LuaUIManager.OnDisable = forward("OnDisable")
LuaUIManager.SetParam = forward("SetParam")

local destroy = forward("OnDestroy")
function LuaUIManager.OnDestroy(window, ...)
    local result = destroy(window, ...)
    if type(window) == "userdata" then LuaUIManager.windows[window.UniqueId] = nil end
    return result
end

return LuaUIManager
