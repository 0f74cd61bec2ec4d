#pragma once
// The named child nodes of a window template: ObjectList[i] is known to the window as
// NameList[i]. Templates store each node as its path below the object carrying this component
// ("Buttons/Ok"); the paths are resolved when the lists are first read, once the whole tree
// exists (a template builds a node's components before its children).
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace engine {
class GameObject;
}

namespace framework {

class UIObjects : public engine::Component {
    ENGINE_COMPONENT(UIObjects, "UIObjects")
public:
    std::vector<engine::Ref<engine::GameObject>> ObjectList;
    std::vector<std::string> NameList;

    // The nodes, with the template's paths resolved first (a path that names no node gives a
    // null entry, which keeps the positions of the names after it).
    const std::vector<engine::Ref<engine::GameObject>>& Objects();

    // Template side: the paths waiting to be resolved ("" is this object, none is no node), and
    // the path of a node below or at this object (none for a node elsewhere or no node, which a
    // template cannot name).
    std::vector<std::optional<std::string>> pendingPaths;
    std::optional<std::string> PathOf(const engine::GameObject* node) const;
};

}  // namespace framework
