#pragma once
// Moves by a delta (local or world position). Movement that something else gives the object
// between two updates is carried along: the delta lands on top of it.
#include "fishing/battle/actions/GActionInterval.h"

namespace fishing {

class GActionMoveBy : public GActionInterval {
public:
    GActionMoveBy(float d, engine::Vector3 _deltaPosition, bool _worldPosition = false)
        : GActionInterval(d), deltaPosition(_deltaPosition), worldPosition(_worldPosition) {}
    GActionPtr Clone() const override { return std::make_shared<GActionMoveBy>(duration, deltaPosition, worldPosition); }
    void StartWithTarget(engine::GameObject* go) override;
    void Update(float time) override;

    engine::Vector3 deltaPosition, startPosition, previousPosition;
    bool worldPosition = false;
    engine::Ref<engine::Transform> trans;

protected:
    engine::Vector3 Current() const;
    void Write(const engine::Vector3& p) const;
};

}  // namespace fishing
