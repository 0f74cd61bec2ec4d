#include "platform/assets/Prefab.h"

#include <nlohmann/json.hpp>

#include "platform/core/GameObject.h"

namespace engine {

struct Prefab::Tree {
    nlohmann::json root;
    size_t nodes = 0;
    std::string rootName;
};

Prefab::Prefab(std::string name) : Object(std::move(name)), tree_(std::make_unique<Tree>()) {}
Prefab::~Prefab() = default;

std::unique_ptr<Prefab> Prefab::Parse(std::string_view, std::string name, std::string* error) {
    if (error) *error = "template: not implemented yet";
    (void)name;
    return nullptr;
}

std::unique_ptr<Prefab> Prefab::FromObject(const GameObject&, std::string) { return nullptr; }
std::string Prefab::ToJson() const { return tree_->root.dump(); }
const std::string& Prefab::rootName() const { return tree_->rootName; }
size_t Prefab::nodeCount() const { return tree_->nodes; }

GameObject* Instantiate(const Prefab&, Transform*, bool) { return nullptr; }
GameObject* Instantiate(const GameObject&, Transform*, bool) { return nullptr; }

}  // namespace engine
