/*
 * Drives a Lua iterator table through the two functions that the constructor fetches from it,
 * passing the table as self on each call. Create keeps one shared enumerator per table in the
 * Live() map, which holds it until Dispose or ClearAll removes it. MoveNext disposes the
 * enumerator at the end of the walk, and Current may call Create for a nested iterator.
 */
#include "services/lua/LuaIEnumerator.h"

#include <stdexcept>
#include <unordered_map>

#include "services/lua/LuaManager.h"

namespace services {

namespace {
// The enumerators of live tables, by table identity; the table's "ref" marks that it has one
// (a table cannot be collected while its enumerator holds it, so identities are not reused).
std::unordered_map<const void*, std::shared_ptr<LuaIEnumerator>>& Live() {
    static std::unordered_map<const void*, std::shared_ptr<LuaIEnumerator>> live;
    return live;
}
}  // namespace

std::shared_ptr<LuaIEnumerator> LuaIEnumerator::Create(const engine::LuaRef& table) {
    if (!table.isTable()) throw std::invalid_argument("LuaIEnumerator: not a table");
    auto& live = Live();
    // The mark alone is not enough: after Dispose or ClearAll "ref" is still true but the map has
    // no entry, so a new enumerator is made.
    if (table.GetValue("ref") == engine::Value(true)) {
        if (auto it = live.find(table.identity()); it != live.end()) return it->second;
    }
    auto e = std::make_shared<LuaIEnumerator>(table);
    live[table.identity()] = e;
    table.Set("ref", true);
    return e;
}

LuaIEnumerator::LuaIEnumerator(const engine::LuaRef& table)
    : table_(table), current_(table.Get("getCurrent")), moveNext_(table.Get("MoveNext")) {}

bool LuaIEnumerator::MoveNext() {
    if (!moveNext_) return false;
    auto r = moveNext_.Call({table_.ToValue()});
    // Follows Lua truth: no result, nil or false ends the walk, while 0 or an empty string
    // continues it.
    const bool more = !r.empty() && !r[0].isNil() && !(r[0].isBool() && !r[0].AsBool());
    if (!more) Dispose();
    return more;
}

LuaIEnumerator::Element LuaIEnumerator::Current() {
    if (!current_) return {};
    auto r = current_.Call({table_.ToValue()});
    Element e{r.empty() ? engine::Value() : r[0], nullptr};
    engine::LuaRef nested = engine::LuaRef::FromValue(e.value);
    if (nested.isTable() && LuaManager::Instance()->IsLuaIEnumerator(nested)) e.nested = Create(nested);
    return e;
}

void LuaIEnumerator::ClearAll() { Live().clear(); }

void LuaIEnumerator::Reset() { throw std::logic_error("LuaIEnumerator: Reset is not supported"); }

void LuaIEnumerator::Dispose() {
    if (table_.valid()) {
        if (auto it = Live().find(table_.identity()); it != Live().end() && it->second.get() == this) {
            // Without this holder, erase could destroy the object while its own members are still
            // being reset below.
            auto keep = std::move(it->second);  // this object may be its last holder
            Live().erase(it);
            current_.reset();
            moveNext_.reset();
            table_.reset();
            return;
        }
    }
    current_.reset();
    moveNext_.reset();
    table_.reset();
}

}  // namespace services
