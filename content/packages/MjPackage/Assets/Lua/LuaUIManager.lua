-- The window lifecycle compiled windows forward to their Lua objects.
LuaUIManager = LuaUIManager or {}

local function forward(name)
    return function(self, ...)
        local f = self and self[name]
        if type(f) == "function" then return f(self, ...) end
    end
end

LuaUIManager.Awake = forward("Awake")
LuaUIManager.Start = forward("Start")
LuaUIManager.OnEnable = forward("OnEnable")
LuaUIManager.Update = forward("Update")
LuaUIManager.FixedUpdate = forward("FixedUpdate")
LuaUIManager.OnDisable = forward("OnDisable")
LuaUIManager.OnDestroy = forward("OnDestroy")
LuaUIManager.SetParam = forward("SetParam")

return LuaUIManager
