return { ["A.B"] = { Start = function(...) end } }
