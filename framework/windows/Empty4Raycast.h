#pragma once
// The backdrop's graphic: catches pointer hits over its rect so nothing behind it is clicked.
// Until SetColor it draws nothing (an empty mesh, still hit); after it, one quad in black with
// the given alpha.
#include "platform/ui/Graphic.h"

namespace framework {

class Empty4Raycast : public engine::Graphic {
    ENGINE_COMPONENT(Empty4Raycast, "Empty4Raycast")
public:
    bool isDraw = false;
    // alpha 0-255.
    void SetColor(int alpha);

protected:
    void OnPopulateMesh(engine::VertexHelper& vh) override;
};

}  // namespace framework
