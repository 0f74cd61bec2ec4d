-- What the hall's compiled match views ask of the scripts.
local HallInterface = { addPlayMode = "0" }

function HallInterface:getAddPlayMode()
    return self.addPlayMode
end

return HallInterface
