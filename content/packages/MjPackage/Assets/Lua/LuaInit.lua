-- First script of the hall: the tables compiled code calls, then the hall's data module.
require("System")
require("LuaUIManager")
require("Bind")
require("LuaUIConfig")
local GameData = require("Data/GameData")

HallStarts = (HallStarts or 0) + 1
GameData.Log("LuaInit", HallStarts)
