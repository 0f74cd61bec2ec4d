#pragma once
// The owner of a bus registration, compared by identity: a C++ object by its address, a script
// table by the table itself (however many references to it exist).
#include <memory>
#include <type_traits>

#include "platform/core/Value.h"

namespace framework {

class Owner {
public:
    Owner() = default;
    Owner(std::nullptr_t) {}
    Owner(const void* object) : id_(object) {}
    template <class S>
        requires std::is_base_of_v<engine::ScriptRef, S>
    Owner(const std::shared_ptr<S>& script)
        : id_(script ? script->identity() : nullptr), isLuaTable_(script && script->isTable()) {}

    bool isNull() const { return id_ == nullptr; }
    bool isLuaTable() const { return isLuaTable_; }
    const void* id() const { return id_; }
    friend bool operator==(const Owner& a, const Owner& b) { return a.id_ == b.id_; }

private:
    const void* id_ = nullptr;
    bool isLuaTable_ = false;
};

}  // namespace framework
