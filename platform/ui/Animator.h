#pragma once
// An animation state machine as data: the state last played, the playback speed and the integer
// parameters that game code sets. Nothing is animated yet; code and tests read these values.
#include <map>
#include <string>
#include <string_view>

#include "platform/core/Component.h"

namespace engine {

class Animator final : public Behaviour {
    ENGINE_COMPONENT(Animator, "Animator")
public:
    float speed = 1;

    void Play(std::string_view stateName) {
        state_ = std::string(stateName);
        ++playCount_;
    }
    const std::string& currentState() const { return state_; }
    int playCount() const { return playCount_; }

    void SetInteger(std::string_view name, int value) { ints_[std::string(name)] = value; }
    // 0 for a parameter never set.
    int GetInteger(std::string_view name) const {
        auto it = ints_.find(name);
        return it == ints_.end() ? 0 : it->second;
    }

private:
    std::string state_;
    int playCount_ = 0;
    std::map<std::string, int, std::less<>> ints_;
};

}  // namespace engine
