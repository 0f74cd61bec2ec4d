-- Helpers compiled code asks of the scripts.
System = System or {}

-- An iterator object walks with MoveNext(self) and reads with getCurrent(self).
function System.IsIEnumerator(t)
    return type(t) == "table" and type(t.MoveNext) == "function" and type(t.getCurrent) == "function"
end

-- An iterator over a list, in the form System.IsIEnumerator accepts.
function System.ListIterator(list)
    local it = { index = 0, list = list }
    function it.MoveNext(self)
        self.index = self.index + 1
        return self.index <= #self.list
    end
    function it.getCurrent(self)
        return self.list[self.index]
    end
    return it
end

return System
