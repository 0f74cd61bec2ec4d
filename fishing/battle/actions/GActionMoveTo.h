#pragma once
// Moves to an end position; at progress 1 it stands exactly there, whatever the curve.
#include "fishing/battle/actions/GActionMoveBy.h"

namespace fishing {

class GActionMoveTo final : public GActionMoveBy {
public:
    GActionMoveTo(float d, engine::Vector3 _endPosition, bool _worldPosition = false)
        : GActionMoveBy(d, {}, _worldPosition), endPosition(_endPosition) {}
    GActionPtr Clone() const override { return std::make_shared<GActionMoveTo>(duration, endPosition, worldPosition); }
    void StartWithTarget(engine::GameObject* go) override;
    void Update(float time) override;

    engine::Vector3 endPosition;
};

}  // namespace fishing
