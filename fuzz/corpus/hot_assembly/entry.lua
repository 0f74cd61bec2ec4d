-- The fishing logic stand-in: the entry the client host binds, and nothing of the game itself.
local Main = {}
local defines = {}
local frames = 0

function Main.Start() Main.started = true end
function Main.Update() frames = frames + 1 end
function Main.LateUpdate() end
function Main.CreateBehaviour(behaviour, className) end
function Main.DestroyBehaviour(behaviour) end
function Main.CheckReleaseDLL() return true end
function Main.LoadScene(sceneName, groupName) end
function Main.SetEngineDefine(define) defines[#defines + 1] = define end
function Main.GetMultiplyBase() return 1000 end

return { ["HotGame.Main"] = Main }
