#pragma once
// Late binding of sprite atlases: a sprite that belongs to an atlas the engine has not been
// handed is drawn only once somebody answers the atlas request for its tag. Listeners register
// for the request; RequestAtlas raises it (listeners in registration order; each may answer
// through the action). Main thread only.
#include <functional>
#include <string>

namespace engine {

class SpriteAtlas;

class SpriteAtlasManager {
public:
    using Action = std::function<void(SpriteAtlas*)>;
    using Listener = std::function<void(const std::string& tag, const Action& action)>;

    static int AddAtlasRequested(Listener listener);
    static void RemoveAtlasRequested(int id);
    // Raises the request; the number of listeners it reached.
    static int RequestAtlas(const std::string& tag, const Action& action);
    static int ListenerCount();
};

}  // namespace engine
