#pragma once
// Walks a Lua iterator object from C++: the table's "MoveNext"(self) advances, its
// "getCurrent"(self) gives the element. One table has at most one enumerator (kept in its
// field "ref"); an element that is itself an iterator comes back as its enumerator.
#include <memory>

#include "platform/core/Value.h"
#include "platform/lua/LuaRef.h"

namespace services {

class LuaIEnumerator {
public:
    // The enumerator stored in the table's "ref", or a new one stored there.
    static std::shared_ptr<LuaIEnumerator> Create(const engine::LuaRef& table);

    explicit LuaIEnumerator(const engine::LuaRef& table);
    // False at the end (the enumerator is then disposed).
    bool MoveNext();
    // The current element; an element that is itself a Lua iterator comes as its enumerator.
    struct Element {
        engine::Value value;
        std::shared_ptr<LuaIEnumerator> nested;
    };
    Element Current();
    // Not supported: throws std::logic_error.
    [[noreturn]] void Reset();
    void Dispose();
    const engine::LuaRef& table() const { return table_; }
    // Forgets every enumerator (the state is closing).
    static void ClearAll();

private:
    engine::LuaRef table_;
    engine::LuaRef current_;
    engine::LuaRef moveNext_;
};

}  // namespace services
