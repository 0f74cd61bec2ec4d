#pragma once
// Owns every running action, keyed by its scene object, and steps them once a pass (the fishing
// pump calls Update after the table dispatch and the posted events).
//
// A pass: the actions handed to Run since the last pass start first, in order; then every object
// is walked in the order its first action started. An action marked by Stop is dropped unstepped;
// a stepped one that is done is dropped; an action whose start, step or done test throws is
// logged and kept. Every object whose list emptied or which was destroyed leaves the table in the
// same pass, so churn (coin showers, popups) never makes the table grow.
//
// Re-entrancy: callbacks inside a pass may Run (the action starts at the next pass), Stop and
// StopAll. Clear and ClearAll are not for use inside a pass. Main thread only.
#include <cstddef>
#include <utility>
#include <vector>

#include "fishing/battle/actions/GAction.h"

namespace fishing {

class GActionManager {
public:
    static GActionManager& inst();
    // Makes the action steps the last step of the fishing pump, after the table's messages and
    // the posted events.
    static void InstallPumpStep();

    // Queues act for target (started at the next pass) and gives target a StopWhenDestroy.
    static void Run(engine::GameObject* target, GActionPtr act);
    // Marks act if it runs on target (an action still waiting to start is not seen).
    static void Stop(engine::GameObject* target, const GActionPtr& act);
    static void StopAll(engine::GameObject* target);
    void Clear();
    static void ClearAll() { inst().Clear(); }

    // One pass with the frame's scaled delta.
    void Update();
    void Update(float dt);

    // Inspection.
    size_t TargetCount() const { return entries_.size(); }
    size_t PendingCount() const { return cacheActions_.size(); }
    // The running actions of target, in start order (empty when none).
    std::vector<GActionPtr> ActionsOf(engine::GameObject* target) const;

private:
    struct Entry {
        engine::Ref<engine::GameObject> target;
        std::vector<GActionPtr> list;
    };
    GActionManager() = default;
    Entry* Find(engine::GameObject* target);
    // The entry of a live target, made when it has none.
    Entry& EntryFor(engine::GameObject* target, const engine::Ref<engine::GameObject>& ref);
    const Entry* Find(engine::GameObject* target) const;

    std::vector<Entry> entries_;                          // in order of first start
    std::vector<std::pair<engine::Ref<engine::GameObject>, GActionPtr>> cacheActions_;
    std::vector<char> remove_;                            // scratch of one pass
    bool inPass_ = false;
};

}  // namespace fishing
