/*
 * Queues new actions and, once a pass, starts them, steps them and compacts the table in place. An
 * object's position in entries_ is kept in the entry_ index of its StopWhenDestroy component, so a
 * lookup needs no search, but code that moves an entry must rewrite that index. Stopping merely
 * sets markDelete; apart from Clear, the pass alone shortens lists, which lets callbacks stop
 * actions while those lists are being walked.
 */
#include "fishing/battle/actions/GActionManager.h"

#include "fishing/foundation/core/Global.h"

#include <mutex>
#include <stdexcept>

#include "fishing/battle/actions/StopWhenDestroy.h"
#include "fishing/foundation/core/ExceptionText.h"
#include "fishing/foundation/core/GameLogger.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"

namespace fishing {

GActionManager& GActionManager::inst() {
    static GActionManager manager;
    static std::once_flag once;
    std::call_once(once, [] { engine::Engine::AddResetHook([] { GActionManager::inst().Clear(); }); });
    return manager;
}

void StopWhenDestroy::OnDestroy() { GActionManager::StopAll(gameObject()); }

// A bad target or action throws before anything is queued. The component is added here, but its
// entry_ is set only when EntryFor makes the entry in a later pass.
void GActionManager::Run(engine::GameObject* target, GActionPtr act) {
    if (!target || target->destroyed()) throw std::invalid_argument("GActionManager.Run needs a live scene object");
    if (!act) throw std::invalid_argument("GActionManager.Run needs an action");
    inst().cacheActions_.emplace_back(target, std::move(act));
    if (!target->GetComponent<StopWhenDestroy>()) target->AddComponent<StopWhenDestroy>();
}

GActionManager::Entry* GActionManager::Find(engine::GameObject* target) {
    if (!target || target->destroyed()) return nullptr;
    auto* slot = target->GetComponent<StopWhenDestroy>();
    // entry_ can be stale, because dropping an entry or clearing the table leaves the component
    // alone. If A at 0 is dropped and B moves there, A still says 0, and only the comparison with
    // the stored target tells that the entry is not A's.
    if (!slot || slot->entry_ >= entries_.size() || entries_[slot->entry_].target.get() != target) return nullptr;
    return &entries_[slot->entry_];
}

GActionManager::Entry& GActionManager::EntryFor(engine::GameObject* target, const engine::Ref<engine::GameObject>& ref) {
    if (Entry* e = Find(target)) return *e;
    auto* slot = target->GetComponent<StopWhenDestroy>();
    if (!slot) slot = target->AddComponent<StopWhenDestroy>();
    // Read before the push, so the size is the index the new entry will get.
    slot->entry_ = entries_.size();
    entries_.push_back({ref, {}});
    return entries_.back();
}

const GActionManager::Entry* GActionManager::Find(engine::GameObject* target) const {
    return const_cast<GActionManager*>(this)->Find(target);
}

void GActionManager::Stop(engine::GameObject* target, const GActionPtr& act) {
    if (Entry* e = inst().Find(target))
        for (auto& a : e->list)
            if (a == act) a->markDelete = true;
}

void GActionManager::StopAll(engine::GameObject* target) {
    if (Entry* e = inst().Find(target))
        for (auto& a : e->list) a->markDelete = true;
}

void GActionManager::Clear() {
    // Clearing here would destroy the lists and actions that the pass is still using.
    if (inPass_) throw std::logic_error("GActionManager.Clear inside a pass");
    entries_.clear();
    cacheActions_.clear();
}

std::vector<GActionPtr> GActionManager::ActionsOf(engine::GameObject* target) const {
    const Entry* e = Find(target);
    return e ? e->list : std::vector<GActionPtr>{};
}

void GActionManager::Update() { Update(engine::Time::deltaTime()); }

void GActionManager::Update(float dt) {
    if (inPass_) return;  // a pass started from inside a pass would walk lists being walked
    // Resets the flag however the pass is left, also by an exception; a flag left set would turn
    // every later Update into a no-op.
    struct PassScope {
        bool& flag;
        explicit PassScope(bool& f) : flag(f) { flag = true; }
        ~PassScope() { flag = false; }
    } scope(inPass_);

    // 1. Start what Run queued; a Run from inside a start waits for the next pass.
    if (!cacheActions_.empty()) {
        // Moved to a local so that a Run from a start callback appends to the member vector and
        // not to the one being iterated.
        auto starting = std::move(cacheActions_);
        cacheActions_.clear();
        for (auto& [ref, act] : starting) {
            engine::GameObject* go = ref.get();
            if (!go) continue;  // destroyed before its action could start
            // Listed before it starts, so a Stop from inside the start can find it, and a start
            // that throws still leaves it to be stepped.
            EntryFor(go, ref).list.push_back(act);
            try {
                act->StartWithTarget(go);
            } catch (...) {
                GameLogger::LogWarning(DescribeCurrentException());
            }
        }
    }

    // 2. Step every object's actions. Entries are not added during the walk (Run only queues),
    // and lists only change here, so indices stay valid across callbacks.
    bool anyGone = false;
    for (size_t i = 0; i < entries_.size(); ++i) {
        Entry& e = entries_[i];
        if (!e.target || e.list.empty()) {
            anyGone = true;
            continue;
        }
        remove_.assign(e.list.size(), 0);
        bool anyRemoved = false;
        for (size_t k = 0; k < entries_[i].list.size(); ++k) {
            GAction* act = entries_[i].list[k].get();
            // Tested when the walk gets here: an action marked by an earlier callback goes in this
            // pass, one marked after its own turn goes in the next.
            if (act->markDelete) {
                remove_[k] = 1;
                anyRemoved = true;
                continue;
            }
            try {
                act->Step(dt);
                if (act->IsDone()) {
                    remove_[k] = 1;
                    anyRemoved = true;
                }
            } catch (...) {
                GameLogger::LogErrorFormat("GActionManager exception: {0}\nstacktrace: {1}",
                                           {engine::Value(DescribeCurrentException()),
                                            engine::Value("GActionManager.Update")});
            }
        }
        // Closes the gaps in order after the walk. With flags 0, 1, 0 on a, b, c, c moves to slot
        // 1 and the list is cut to two.
        if (anyRemoved) {
            auto& list = entries_[i].list;
            size_t w = 0;
            for (size_t k = 0; k < list.size(); ++k)
                if (!remove_[k]) list[w++] = std::move(list[k]);
            list.resize(w);
            if (list.empty()) anyGone = true;
        }
    }

    // 3. Drop every emptied or destroyed object, keeping the others' order.
    if (anyGone) {
        size_t w = 0;
        for (size_t i = 0; i < entries_.size(); ++i) {
            Entry& e = entries_[i];
            if (!e.target || e.list.empty()) continue;
            // When B of A, B, C has emptied, C moves from 2 to 1 and its entry_ becomes 1. Without
            // that rewrite Find would miss C, so it could not be stopped and its next action would
            // open a second entry.
            if (w != i) {
                entries_[w] = std::move(e);
                if (auto* slot = entries_[w].target->GetComponent<StopWhenDestroy>()) slot->entry_ = w;
            }
            ++w;
        }
        entries_.resize(w);
    }
}

void GActionManager::InstallPumpStep() {
    Global::InstallActionStep([] { GActionManager::inst().Update(); });
}

}  // namespace fishing
