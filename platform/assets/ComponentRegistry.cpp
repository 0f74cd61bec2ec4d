#include "platform/assets/ComponentRegistry.h"

namespace engine {

ComponentRegistry& ComponentRegistry::Instance() {
    static ComponentRegistry registry;
    return registry;
}

void ComponentRegistry::Register(ComponentSerializer serializer) {
    std::string key = serializer.typeName;
    byName_.insert_or_assign(std::move(key), std::move(serializer));
}

bool ComponentRegistry::Unregister(std::string_view typeName) { return byName_.erase(std::string(typeName)) > 0; }

const ComponentSerializer* ComponentRegistry::Find(std::string_view typeName) const {
    auto it = byName_.find(std::string(typeName));
    return it == byName_.end() ? nullptr : &it->second;
}

}  // namespace engine
