-- The sample hall window: it remembers what it was opened with and says when it is shown.
local HallPanel = {}

function HallPanel:Awake()
    self.shown = 0
end

function HallPanel:OnEnable()
    self.shown = self.shown + 1
    engine.Debug.Log("HallPanel shown")
end

function HallPanel:SetParam(param)
    self.param = param
end

function HallPanel:OnDestroy()
    self.destroyed = true
end

return HallPanel
