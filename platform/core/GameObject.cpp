#include "platform/core/GameObject.h"

#include <algorithm>

#include "platform/core/Debug.h"
#include "platform/core/EngineState.h"
#include "platform/core/MonoBehaviour.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"

namespace engine {

// ---- Component / Behaviour ----

Transform* Component::transform() const { return gameObject_ ? gameObject_->transform() : nullptr; }

void Behaviour::set_enabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    OnEnabledChanged();
}

bool Behaviour::isActiveAndEnabled() const {
    return enabled_ && gameObject() && gameObject()->activeInHierarchy() && !destroyed();
}

// ---- Scene ----

Scene::Scene(std::string name) : name_(std::move(name)) {}
Scene::~Scene() = default;

std::vector<GameObject*> Scene::GetRootGameObjects() const {
    std::vector<GameObject*> out;
    for (auto& r : roots_)
        if (!r->destroyed()) out.push_back(r.get());
    return out;
}

// ---- GameObject ----

GameObject::GameObject(std::string name) : Object(std::move(name)) {
    auto t = std::make_unique<Transform>();
    transform_ = t.get();
    t->gameObject_ = this;
    components_.push_back(std::move(t));
}

GameObject::~GameObject() {
    // Children first (they live in the Transform), then the other components.
    if (transform_) transform_->children_.clear();
    components_.clear();
}

GameObject* GameObject::Create(std::string name) { return Create(std::move(name), nullptr); }

GameObject* GameObject::Create(std::string name, Transform* parent) {
    std::unique_ptr<GameObject> go(new GameObject(std::move(name)));
    GameObject* raw = go.get();
    if (parent) {
        raw->transform_->parent_ = parent;
        parent->children_.push_back(std::move(go));
    } else {
        Scene& s = SceneManager::GetActiveScene();
        raw->scene_ = &s;
        s.roots_.push_back(std::move(go));
    }
    return raw;
}

Scene* GameObject::scene() const {
    const Transform* t = transform_;
    while (t->parent_) t = t->parent_;
    return t->gameObject()->scene_;
}

bool GameObject::activeInHierarchy() const {
    for (const Transform* t = transform_; t; t = t->parent_)
        if (!t->gameObject()->activeSelf_) return false;
    return true;
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    RefreshActivationTree();
}

void GameObject::RefreshActivationTree() {
    if (destroyed()) return;
    Ref<GameObject> self(this);
    for (size_t i = 0; i < components_.size(); ++i)
        if (auto* b = dynamic_cast<MonoBehaviour*>(components_[i].get())) b->RefreshActivation();
    if (!self) return;
    for (size_t i = 0; i < transform_->children_.size(); ++i) transform_->children_[i]->RefreshActivationTree();
}

void GameObject::Attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->gameObject_ = this;
    components_.push_back(std::move(c));
    if (auto* b = dynamic_cast<MonoBehaviour*>(raw)) {
        EngineAccess::RegisterBehaviour(b);
        b->RefreshActivation();
    }
}

namespace {

GameObject* FindDeep(GameObject* go, std::string_view name) {
    if (go->destroyed() || !go->activeSelf()) return nullptr;
    if (go->name() == name) return go;
    Transform* t = go->transform();
    for (size_t i = 0; i < t->childCount(); ++i)
        if (auto* f = FindDeep(t->GetChild(i)->gameObject(), name)) return f;
    return nullptr;
}

}  // namespace

GameObject* GameObject::Find(std::string_view path) {
    bool fromRoot = !path.empty() && path.front() == '/';
    if (fromRoot) path.remove_prefix(1);
    auto slash = path.find('/');
    for (Scene* s : SceneManager::LoadedScenes()) {
        for (GameObject* root : s->GetRootGameObjects()) {
            if (slash == std::string_view::npos) {
                if (fromRoot) {
                    if (root->activeSelf() && root->name() == path) return root;
                } else if (auto* f = FindDeep(root, path)) {
                    return f;
                }
                continue;
            }
            if (!root->activeSelf() || root->name() != path.substr(0, slash)) continue;
            Transform* t = root->transform()->Find(path.substr(slash + 1));
            if (t && t->gameObject()->activeInHierarchy()) return t->gameObject();
        }
    }
    return nullptr;
}

// ---- Transform ----

Transform* Transform::GetChild(size_t index) const {
    return index < children_.size() ? children_[index]->transform() : nullptr;
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

bool Transform::IsChildOf(const Transform* other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == other) return true;
    return false;
}

Transform* Transform::Find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty()) {
        auto slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        if (part.empty()) continue;
        const Transform* next = nullptr;
        for (auto& c : cur->children_)
            if (!c->destroyed() && c->name() == part) {
                next = c->transform();
                break;
            }
        if (!next) return nullptr;
        cur = next;
    }
    return const_cast<Transform*>(cur);
}

void Transform::SetParent(Transform* parent) {
    if (parent == parent_) return;
    if (parent && parent->IsChildOf(this)) {
        Debug::LogError("Transform.SetParent: a transform cannot become a child of its own descendant");
        return;
    }
    GameObject* go = gameObject();
    Scene* oldScene = go->scene();
    auto owned = EngineAccess::Extract(go);
    if (!owned) return;
    parent_ = parent;
    if (parent) {
        go->scene_ = nullptr;
        parent->children_.push_back(std::move(owned));
    } else {
        Scene* s = oldScene ? oldScene : &SceneManager::GetActiveScene();
        go->scene_ = s;
        s->roots_.push_back(std::move(owned));
    }
    go->RefreshActivationTree();
}

}  // namespace engine
