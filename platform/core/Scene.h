#pragma once
// A loaded scene: a name and its root objects. The engine keeps one extra scene,
// "DontDestroyOnLoad", for objects that survive scene loads.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/ChildList.h"

namespace engine {

class GameObject;

class Scene {
public:
    explicit Scene(std::string name);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    int buildIndex = -1;
    bool isLoaded() const { return loaded_; }
    // Unique per loaded scene, never reused: tells a scene apart from a later load of the same name.
    int handle() const { return handle_; }
    size_t rootCount() const { return roots_.size(); }
    std::vector<GameObject*> GetRootGameObjects() const;

private:
    friend class GameObject;
    friend class Transform;
    friend struct EngineAccess;
    std::string name_;
    bool loaded_ = true;
    int handle_ = 0;
    detail::ChildList roots_;
};

}  // namespace engine
