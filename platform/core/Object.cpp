/*
 * Gives each object a unique id, counting up from 1, and on destruction clears the shared block so
 * that its handles test false.
 */
#include "platform/core/Object.h"

#include "platform/core/EngineState.h"

namespace engine {
namespace {
std::atomic<int64_t> g_nextId{1};
}

Object::Object() : Object(std::string()) {}

Object::Object(std::string name)
    : name_(std::move(name)), id_(g_nextId.fetch_add(1)) {}

Object::~Object() {
    MarkDestroyed();
    if (pendingSlot_ != UINT32_MAX) EngineAccess::ForgetPendingDestroy(this);
}

void Object::MarkDestroyed() {
    destroyed_ = true;
    // Without a block no handle was ever made.
    if (life_) life_->object.store(nullptr, std::memory_order_release);
}

}  // namespace engine
