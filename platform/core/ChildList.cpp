/*
 * Owns sibling objects in a vector whose index each object mirrors in slot_, so removal needs no
 * search. Taking an object leaves a null entry counted in holes_; index reads call Compact first
 * unless a Pin is held, in which case they count past the nulls instead. Whatever moves an entry
 * must also rewrite its slot_.
 */
#include "platform/core/ChildList.h"

#include <algorithm>

#include "platform/core/GameObject.h"

namespace engine::detail {

// Defined here, where GameObject is a complete type, since the vector of unique_ptr may need to
// delete its elements.
ChildList::ChildList() = default;
ChildList::~ChildList() { clear(); }

void ChildList::swap(ChildList& other) {
    items_.swap(other.items_);
    std::swap(holes_, other.holes_);
}

void ChildList::push_back(std::unique_ptr<GameObject> go) {
    if (!go) return;
    // Bound the holes when nothing reads the list by index (objects created and destroyed).
    if (pins_ == 0 && holes_ > 16 && holes_ * 2 > items_.size()) Compact();
    go->slot_ = items_.size();
    items_.push_back(std::move(go));
}

std::unique_ptr<GameObject> ChildList::take(GameObject* go) {
    // An object of another list carries that list's slot number, so the pointer comparison decides
    // membership, not the range check alone.
    if (!go || go->slot_ >= items_.size() || items_[go->slot_].get() != go) return nullptr;
    auto owned = std::move(items_[go->slot_]);
    ++holes_;
    // A hole at the end is no hole at all.
    while (!items_.empty() && !items_.back()) {
        items_.pop_back();
        --holes_;
    }
    return owned;
}

void ChildList::Compact() const {
    size_t w = 0;
    for (size_t r = 0; r < items_.size(); ++r) {
        if (!items_[r]) continue;
        if (w != r) items_[w] = std::move(items_[r]);
        items_[w]->slot_ = w;
        ++w;
    }
    items_.resize(w);
    holes_ = 0;
}

GameObject* ChildList::at(size_t index) const {
    if (index >= size()) return nullptr;
    if (holes_ == 0) return items_[index].get();
    if (pins_ == 0) {
        Compact();
        return items_[index].get();
    }
    // Pinned with holes: in [A, null, C], index 1 passes A, skips the null and returns C.
    for (auto& p : items_)
        if (p && index-- == 0) return p.get();
    return nullptr;
}

size_t ChildList::indexOf(const GameObject* go) const {
    if (holes_ != 0 && pins_ == 0) Compact();
    if (holes_ == 0) return go->slot_;
    size_t n = 0;
    for (size_t i = 0; i < go->slot_ && i < items_.size(); ++i) n += items_[i] != nullptr;
    return n;
}

void ChildList::move(GameObject* go, size_t index) {
    Compact();  // reordering moves slots anyway
    size_t from = go->slot_;
    if (from >= items_.size() || items_[from].get() != go) return;
    size_t to = std::min(index, items_.size() - 1);
    // Moving A to 2 in [A, B, C, D] rotates the first three to [B, C, A, D]; only slots 0 to 2
    // then need renumbering.
    if (from < to)
        std::rotate(items_.begin() + static_cast<std::ptrdiff_t>(from), items_.begin() + static_cast<std::ptrdiff_t>(from) + 1,
                    items_.begin() + static_cast<std::ptrdiff_t>(to) + 1);
    else if (to < from)
        std::rotate(items_.begin() + static_cast<std::ptrdiff_t>(to), items_.begin() + static_cast<std::ptrdiff_t>(from),
                    items_.begin() + static_cast<std::ptrdiff_t>(from) + 1);
    for (size_t i = std::min(from, to); i <= std::max(from, to); ++i) items_[i]->slot_ = i;
}

std::vector<std::unique_ptr<GameObject>> ChildList::takeAll() {
    std::vector<std::unique_ptr<GameObject>> out;
    out.swap(items_);
    holes_ = 0;
    std::erase_if(out, [](const std::unique_ptr<GameObject>& p) { return !p; });
    return out;
}

void ChildList::clear() {
    if (items_.empty()) return;
    // Emptied before any object dies, so a destructor that calls take() on this list gets null.
    auto all = takeAll();
    for (auto& p : all) p.reset();
}

}  // namespace engine::detail
