/*
 * Builds the object tree and keeps its activation state in step with it. A GameObject owns its
 * components, its Transform owns the child objects, and a scene owns the roots, so ownership runs
 * downwards while parent_ and gameObject_ are raw pointers back up. Scene and effective activity
 * are not stored per child but found by walking up those pointers. Changes of activity travel the
 * other way, from an object through its behaviours and then its children, and callbacks on that
 * path may destroy what is being walked.
 */
#include "platform/core/GameObject.h"

#include "platform/core/BlockCache.h"
#include "platform/core/Debug.h"
#include "platform/core/EngineState.h"
#include "platform/core/Guard.h"
#include "platform/core/MonoBehaviour.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"

namespace engine {

// ---- Component / Behaviour ----

Transform* Component::transform() const { return gameObject_ ? gameObject_->transform() : nullptr; }

void Behaviour::set_enabled(bool on) {
    if (enabled_ == on) return;
    // Stored before the notification, so OnEnabledChanged reads the new value.
    enabled_ = on;
    OnEnabledChanged();
}

bool Behaviour::isActiveAndEnabled() const {
    return enabled_ && gameObject() && gameObject()->activeInHierarchy() && !destroyed();
}

// ---- Scene ----

Scene::Scene(std::string name) : name_(std::move(name)) {}
Scene::~Scene() = default;

// Returns a snapshot of non-owning pointers. Slots can be empty, so the walk goes by slotCount and
// skips null ones.
std::vector<GameObject*> Scene::GetRootGameObjects() const {
    std::vector<GameObject*> out;
    out.reserve(roots_.size());
    for (size_t i = 0; i < roots_.slotCount(); ++i)
        if (GameObject* r = roots_.slot(i); r && !r->destroyed()) out.push_back(r);
    return out;
}

// ---- GameObject ----

GameObject::GameObject(std::string name) : Object(std::move(name)) {
    // The Transform goes in directly rather than through Attach and takes index 0, which
    // ReplaceTransform relies on.
    components_.reserve(2);  // the Transform and, most often, one more
    auto t = std::make_unique<Transform>();
    transform_ = t.get();
    t->gameObject_ = this;
    components_.push_back(std::move(t));
}

void* GameObject::operator new(size_t size) { return detail::BlockCache<sizeof(GameObject)>::Allocate(size); }

void GameObject::operator delete(void* p, size_t size) { detail::BlockCache<sizeof(GameObject)>::Release(p, size); }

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
        // scene_ is left alone for a child, since scene() reads it from the topmost ancestor only.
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

// One inactive ancestor is enough: with A inactive and A/B/C below it, C yields false though its
// own flag is true.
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
    EngineAccess::CallbackScope scope;  // this stays in memory if a callback destroys it
    // The size is read again on each pass, so a component added by a callback is visited too, and
    // the walk ends once this object is destroyed.
    for (size_t i = 0; i < components_.size() && !destroyed(); ++i)
        if (MonoBehaviour* b = components_[i]->asMonoBehaviour()) b->RefreshActivation();
    const auto& children = transform_->children_;
    // While pinned, ReplaceTransform refuses to swap this list out, which keeps the children
    // reference valid during the callbacks.
    detail::ChildList::Pin pin(children);
    for (size_t i = 0; i < children.slotCount() && !destroyed(); ++i)
        if (GameObject* c = children.slot(i)) c->RefreshActivationTree();
}

void GameObject::Attach(std::unique_ptr<Component> c, MonoBehaviour* b, uint8_t frameCallbacks) {
    Component* raw = c.get();
    raw->gameObject_ = this;
    raw->behaviour_ = b;
    // Ownership and back pointers are in place before RefreshActivation, so the behaviour is
    // already part of the object when its activation is worked out.
    components_.push_back(std::move(c));
    if (b) {
        b->frameCallbacks_ = frameCallbacks;
        EngineAccess::RegisterBehaviour(b);
        b->RefreshActivation();
    }
}

// Swaps in another Transform while keeping parent, local placement and children. Returns false,
// changing nothing, while the children are being walked.
bool GameObject::ReplaceTransform(std::unique_ptr<Transform> t) {
    Transform* old = transform_;
    GUARD_OR_RETURN(Debug::LogError, !old->children_.pinned(), "GameObject '" + name() + "'",
                    "its transform cannot be replaced while its children are walked", false);
    t->gameObject_ = this;
    t->parent_ = old->parent_;
    t->localPosition_ = old->localPosition_;
    t->localRotation_ = old->localRotation_;
    t->localScale_ = old->localScale_;
    t->children_.swap(old->children_);
    // The children still point at the old Transform after the swap and would be left with a
    // dangling parent_ once it is freed.
    for (size_t i = 0; i < t->children_.slotCount(); ++i)
        if (GameObject* c = t->children_.slot(i)) c->transform_->parent_ = t.get();
    transform_ = t.get();
    // Taken out of the slot first, because assigning over it would delete the old Transform at
    // once instead of letting Free defer that to the outermost CallbackScope.
    std::unique_ptr<Component> oldOwned = std::move(components_[0]);
    components_[0] = std::move(t);
    EngineAccess::MarkDestroyed(old);
    EngineAccess::Free(std::move(oldOwned));
    transform_->Invalidate();
    return true;
}

namespace {

// Depth-first, parent before children. An inactive object hides its whole subtree.
GameObject* FindDeep(GameObject* go, std::string_view name) {
    if (go->destroyed() || !go->activeSelf()) return nullptr;
    if (go->name() == name) return go;
    const auto& children = EngineAccess::ChildrenOf(go);
    for (size_t i = 0; i < children.slotCount(); ++i)
        if (GameObject* c = children.slot(i))
            if (auto* f = FindDeep(c, name)) return f;
    return nullptr;
}

}  // namespace

// A bare name searches whole trees, "/Name" only roots. Any inner slash also anchors at a root:
// "/UI/Panel/Button" loses its first slash, matches root "UI", then asks its Transform for
// "Panel/Button".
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
            // An inactive match does not end the search; later roots of the same name still get a
            // try.
            if (t && t->gameObject()->activeInHierarchy()) return t->gameObject();
        }
    }
    return nullptr;
}

}  // namespace engine
