-- Entry of the hall scripts.
local HallView = require("hall.HallView")
return { start = function() return HallView.title() end }
