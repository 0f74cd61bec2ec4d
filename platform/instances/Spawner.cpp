/*
 * Pools objects per template location. SpawnSync takes an idle object or instantiates the
 * location's asset, records the loan under a fresh id and hands out a SpawnHandle; Restore and
 * Discard come back through End to SpawnerState::Return, which looks up that id. The Spawner
 * shares ownership of the state while handles hold it weakly, so a handle may outlive its spawner
 * and its calls then find nothing to do.
 */
#include "platform/instances/Spawner.h"

#include <unordered_map>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/instances/SpawnHandle.h"
#include "platform/packages/AssetHandles.h"
#include "platform/packages/ResourcePackage.h"

namespace engine {

struct SpawnerState {
    struct Template {
        std::shared_ptr<AssetHandle> asset;
        std::vector<Ref<GameObject>> idle;
    };
    struct Loan {
        Ref<GameObject> object;
        Template* from;
    };

    std::string package;
    Ref<GameObject> root;
    std::unordered_map<std::string, Template> templates;  // nodes stay put: loans point at them
    std::unordered_map<uint64_t, Loan> lent;
    // Not reset by DestroyAll, so a handle from before it does not match a loan made later.
    uint64_t nextId = 1;

    Transform* Root() {
        // Also true when the old root was destroyed elsewhere; a new one then takes its place.
        if (!root) {
            auto* go = GameObject::Create("[Spawner]" + package);
            DontDestroyOnLoad(go);
            root = Ref<GameObject>(go);
        }
        return root->transform();
    }

    void Return(uint64_t id, bool keep) {
        auto it = lent.find(id);
        if (it == lent.end()) return;
        Loan loan = std::move(it->second);
        lent.erase(it);
        GameObject* go = loan.object.get();
        // Destroyed while lent, for example with its scene: the loan is forgotten and nothing
        // joins the idle list.
        if (!go) return;
        if (!keep) {
            Destroy(go);
            return;
        }
        go->SetActive(false);
        go->transform()->SetParent(Root(), false);
        loan.from->idle.push_back(std::move(loan.object));
    }

    void DestroyAll() {
        // Loans point into templates, so they are dropped before the templates are. Each asset is
        // released only after Destroy was called on its objects.
        for (auto& [id, loan] : lent)
            if (auto* go = loan.object.get()) Destroy(go);
        lent.clear();
        for (auto& [location, t] : templates) {
            for (auto& ref : t.idle)
                if (auto* go = ref.get()) Destroy(go);
            if (t.asset) t.asset->Release();
        }
        templates.clear();
        if (auto* go = root.get()) Destroy(go);
        root = nullptr;
    }
};

namespace {

ResourcePackage* PackageOf(const std::string& name) {
    return PackageSystem::Initialized() ? PackageSystem::TryGetPackage(name) : nullptr;
}

}  // namespace

Spawner::Spawner(std::string packageName) : state_(std::make_shared<SpawnerState>()) {
    state_->package = std::move(packageName);
}

Spawner::~Spawner() { state_->DestroyAll(); }

const std::string& Spawner::PackageName() const { return state_->package; }

bool Spawner::IsValidLocation(const std::string& location) const {
    auto* p = PackageOf(state_->package);
    return p && p->InitializeStatus() == EOperationStatus::Succeed && p->CheckLocationValid(location);
}

std::shared_ptr<SpawnHandle> Spawner::SpawnSync(const std::string& location, Transform* parent) {
    SpawnerState& s = *state_;
    auto found = s.templates.find(location);
    GameObject* go = nullptr;
    if (found != s.templates.end()) {
        auto& idle = found->second.idle;
        // The most recently restored object goes out first: after A and then B come back, the next
        // spawn lends B.
        while (!go && !idle.empty()) {
            go = idle.back().get();  // one destroyed while idle is skipped
            idle.pop_back();
        }
        if (go) {
            go->transform()->SetParent(parent, false);
            go->SetActive(true);
        }
    }
    if (!go) {
        // Reached only when no idle object could serve. It also establishes that the package
        // exists, which the LoadAssetSync call below relies on.
        if (!IsValidLocation(location)) return nullptr;
        if (found == s.templates.end()) found = s.templates.emplace(location, SpawnerState::Template{}).first;
        auto& t = found->second;
        if (!t.asset) {
            t.asset = PackageOf(s.package)->LoadAssetSync(location);
            if (!t.asset || t.asset->Status() != EOperationStatus::Succeed) {
                if (t.asset) t.asset->Release();
                // A failed load leaves no entry, so the next spawn of this location tries again.
                s.templates.erase(found);
                return nullptr;
            }
        }
        go = t.asset->InstantiateSync(parent);
        if (!go) return nullptr;
    }
    const uint64_t id = s.nextId++;
    s.lent.emplace(id, SpawnerState::Loan{Ref<GameObject>(go), &found->second});
    return std::make_shared<SpawnHandle>(state_, id, go);
}

void Spawner::DestroyAll() { state_->DestroyAll(); }

size_t Spawner::LentCount() const { return state_->lent.size(); }

// Counts list entries, so an idle object destroyed elsewhere is included until SpawnSync pops it.
size_t Spawner::IdleCount() const {
    size_t n = 0;
    for (auto& [location, t] : state_->templates) n += t.idle.size();
    return n;
}

SpawnHandle::SpawnHandle(std::weak_ptr<SpawnerState> owner, uint64_t id, GameObject* object)
    : owner_(std::move(owner)), id_(id), object_(object) {}

GameObject* SpawnHandle::GameObj() const { return ended_ ? nullptr : object_.get(); }

bool SpawnHandle::IsValid() const {
    if (ended_ || !object_) return false;
    auto s = owner_.lock();
    return s && s->lent.count(id_) != 0;
}

void SpawnHandle::Restore() { End(true); }
void SpawnHandle::Discard() { End(false); }

void SpawnHandle::End(bool keep) {
    if (ended_) return;
    // Set before Return, so a repeated call, even one made while the object is being deactivated,
    // does nothing.
    ended_ = true;
    if (auto s = owner_.lock()) s->Return(id_, keep);
    object_ = nullptr;
}

}  // namespace engine
