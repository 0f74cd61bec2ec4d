local HallView = {}
function HallView.title() return "hall" end
return HallView
