#include "platform/core/Object.h"

namespace engine {
namespace {
std::atomic<int64_t> g_nextId{1};
}

Object::Object() : Object(std::string()) {}

Object::Object(std::string name)
    : name_(std::move(name)), id_(g_nextId.fetch_add(1)), life_(std::make_shared<detail::Life>(this)) {}

Object::~Object() { MarkDestroyed(); }

void Object::MarkDestroyed() { life_->object.store(nullptr, std::memory_order_release); }

}  // namespace engine
