-- engine.bind: the Lua side of a Lua-driven window. It makes the window's Lua object from its
-- class module and hands it the window and its serialised data.
engine = engine or {}

function engine.bind(window, luaClass, serializeData, serializeObjects)
    local ok, class = pcall(require, luaClass)
    if not ok or type(class) ~= "table" then class = {} end
    local self = setmetatable({}, { __index = class })
    self.window = window
    self.className = luaClass
    self.data = serializeData
    self.objects = serializeObjects
    return self
end
