-- The hall's Lua-driven windows: name -> { template path, script module }. A Lua window's name
-- is its template's file name (the window looks its script up under that name when it is made).
LuaUIConfig = {
    HallPanel = { "Assets/GameRes/Prefabs/HallPanel.prefab", "hall/HallPanel" },
}
return LuaUIConfig
