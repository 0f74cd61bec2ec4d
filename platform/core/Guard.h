#pragma once
// Precondition guard for expected failures: when the condition does not hold, one line naming
// the object and the function is logged through the layer's own logger and the function
// returns the given value (nothing for a void function). Programming errors throw instead; see
// docs/ERRORS.md.
//
//   GUARD_OR_RETURN(engine::Debug::LogError, IsLoaded(&scene), "SetActiveScene",
//                   "'" + scene.name() + "' is not a loaded scene that can be active", false);
//
// logs "SetActiveScene: '<name>' is not a loaded scene that can be active" and returns false.
#include <string>
#include <string_view>

namespace engine {

inline std::string GuardText(std::string_view where, std::string_view message) {
    std::string text;
    text.reserve(where.size() + 2 + message.size());
    text.append(where).append(": ").append(message);
    return text;
}

}  // namespace engine

#define GUARD_OR_RETURN(LOG, COND, WHERE, MESSAGE, ...)        \
    do {                                                       \
        if (!(COND)) [[unlikely]] {                            \
            LOG(::engine::GuardText((WHERE), (MESSAGE)));      \
            return __VA_ARGS__;                                \
        }                                                      \
    } while (0)
