#pragma once
// The client's game states, shared by the framework and the games (scripts send them as numbers).
#include <cstdint>

namespace framework {

enum class GameStates : int32_t { LAUNCH = 0, LOADING = 1, LOADINGEND = 2, LOGIN = 3, HALL = 4, TABLE = 5 };

}  // namespace framework
